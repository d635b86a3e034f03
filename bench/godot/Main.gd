extends Node
# Makes `nodes` counters, lets them run `warm` frames, times the next `frames` and prints
# "godot frame_us=T nodes=N" (T: the mean frame in microseconds), then quits.
#   mode=script  (the default) script nodes, each adding one to a counter in its _process
#   mode=timer   Timer nodes, each counting its time down in C++ (Godot's own per-frame
#                work of a native node: time_left -= delta, through the same SceneTree)
var nodes = 0
var warm = 30
var frames = 300
var mode = "script"
var frame = 0
var t0 = 0
const kWait = 100.0  # seconds; small enough that a short frame still counts in a 32-bit float

func _ready():
	OS.low_processor_usage_mode = false
	for a in OS.get_cmdline_args():
		if a.begins_with("nodes="):
			nodes = int(a.substr(6))
		elif a.begins_with("frames="):
			frames = max(1, int(a.substr(7)))
		elif a.begins_with("mode="):
			mode = a.substr(5)
	if mode != "script" and mode != "timer":
		print("godot error: unknown mode %s" % mode)
		get_tree().quit()
		return
	var script = load("res://Counter.gd")
	for i in range(nodes):
		if mode == "timer":
			var t = Timer.new()
			t.wait_time = kWait
			t.one_shot = true
			add_child(t)
			t.start()
		else:
			var n = Node.new()
			n.set_script(script)
			add_child(n)

func _process(_delta):
	frame += 1
	if frame == warm:
		t0 = OS.get_ticks_usec()
	elif frame == warm + frames:
		var elapsed = OS.get_ticks_usec() - t0
		if mode == "timer":
			var still = 0
			for t in get_children():
				if t.time_left >= kWait or t.time_left <= 0:
					still += 1
			if still != 0:
				print("godot error: %d timers did not count down" % still)
		else:
			var counted = 0
			for n in get_children():
				counted += n.count
			if counted != nodes * (frame - 1):
				print("godot error: %d counts, expected %d" % [counted, nodes * (frame - 1)])
		print("godot frame_us=%f nodes=%d" % [float(elapsed) / frames, nodes])
		get_tree().quit()
