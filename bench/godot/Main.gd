extends Node
# Makes `nodes` counters, lets them run `warm` frames, times the next `frames` and prints
# "godot frame_us=T nodes=N" (T: the mean frame in microseconds), then quits.
var nodes = 0
var warm = 30
var frames = 300
var frame = 0
var t0 = 0

func _ready():
	OS.low_processor_usage_mode = false
	for a in OS.get_cmdline_args():
		if a.begins_with("nodes="):
			nodes = int(a.substr(6))
		elif a.begins_with("frames="):
			frames = max(1, int(a.substr(7)))
	var script = load("res://Counter.gd")
	for i in range(nodes):
		var n = Node.new()
		n.set_script(script)
		add_child(n)

func _process(_delta):
	frame += 1
	if frame == warm:
		t0 = OS.get_ticks_usec()
	elif frame == warm + frames:
		var counted = 0
		for n in get_children():
			counted += n.count
		if counted != nodes * (frame - 1):
			print("godot error: %d counts, expected %d" % [counted, nodes * (frame - 1)])
		print("godot frame_us=%f nodes=%d" % [float(OS.get_ticks_usec() - t0) / frames, nodes])
		get_tree().quit()
