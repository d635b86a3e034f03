"""The one source of the 21 shipped levels, by level index: each level's objective text (the
text the gameplay controller shows for the index), reward, music, next vehicle and
description. levelgen.py turns each into its one level file.

Stations are units along the route's centre line from its start; offsets are units to the
right of it. Every level: a vehicle at the start, walls along the road, coins on the centre
line, props, pedestrians and oil barrels at the edges (the centre lane stays clear), the
checkpoints its story uses, and a finish tagged "LevelComplete" at the end of the road.
"""

PETROL = "Find Petrol Pump in City For Refill Petrol"
CONNECT = "Find Trailer and Connect With Truck Carefully "
OIL = "Go To Loading Destination With trailer & Load Oil Drums in Container"
UNLOAD_DROP = "Go To Destination & Unload Props & Drop The Trailer"
LOADED = "Find Loaded Trailer & Connect With Truck"
CITY_UNLOAD = "Go To City & Unload Loaded Materials on Destination"
PICK = "Find Trailer & Pick Materials From Another Location"
DROP_LOAD = ("Drop The Loaded Materials on Destination & Load Other Materials From Dropped Location Then Go To "
             "Another Destination")
CAR = "Drive Car & Load on Trailer"
CARS_DROP = "Drop Cars Loaded Trailer on Destination"


def passengers(dollars):
    return f"Pick & Drop The Passengers & Get {dollars} Dollars For Level Completion "


def paid(dollars):
    """A passenger level's objective and reward: it pays what its text names."""
    return passengers(dollars), dollars


CRATES = [0.6, 0.42, 0.22, 1]
DRUMS = [0.12, 0.2, 0.45, 1]
PEOPLE = [0.95, 0.75, 0.35, 1]
DOCK = 2.5  # beyond the wall: the dock or pavement beside the road


def s_bend(radius, degrees):
    """Two bends the opposite ways: the road steps aside and runs on the way it went."""
    return [("arc", radius, degrees), ("arc", radius, -degrees)]


def roundabout(exit_degrees, ring=18, entry=14):
    """Into a roundabout and out again: a bend right onto the ring, round the island
    anticlockwise, a bend right off it; exit_degrees is where the way out points against the way
    in (left positive: -90 the first exit on the right, 0 straight on, 90 the one on the left)."""
    import math
    onto = math.degrees(math.acos(entry / (ring + entry)))
    return [("arc", entry, -onto), ("arc", ring, exit_degrees + 2 * onto, "ring"), ("arc", entry, -onto)]


def turn_arrows(L):
    """A route arrow before each corner, pointing the way to turn; all shown."""
    for first, _, degrees in L.route.turns():
        L.arrow(first - 12, 0, turn=90 if degrees > 0 else -90)


def edge(L):
    return L.route.width / 2 + DOCK


# ---- find the petrol pump ---------------------------------------------------------------

def level00(L):
    L.road([(0, 0), (0, 160), (110, 160), (110, 300)], width=14)
    L.vehicle(10)
    L.coins(30, 130, 12)
    L.coins(190, 240, 10)
    L.coins(300, 380, 14)
    L.checkpoint("CrossBarrier", 70)
    L.checkpoint("GoodJob", 215)
    L.checkpoint("Clapping", 330)
    L.checkpoint("FireWork", 385)
    turn_arrows(L)
    # The first street's hazards stand where a new driver first meets them (the desktop tour and
    # the replays drive into them): bins, a road block, an oil barrel, two pedestrians.
    L.prop(28.9, 5.4, "Bin")
    L.oil_barrel(54, 5.9)
    L.prop(76.5, -5, "RoadBlock")
    L.pedestrian(92.6, 6, male=True)
    L.prop(99.2, 5.4, "Bin")
    L.pedestrian(114, -6, male=False)
    L.hazards(props=5, peds=2, barrels=1)
    L.finish("PetrolPump", color=(0.95, 0.75, 0.1, 1), look="pump")


def level11(L):
    L.path([("line", 70), ("arc", 40, -50), ("line", 40), ("arc", 40, 50), ("line", 60), ("arc", 18, 90),
            ("line", 60), ("arc", 30, -90), ("line", 90)], width=14)
    L.vehicle(10)
    L.coins(30, 50, 10)
    L.coins(110, 130, 10)
    L.coins(190, 215, 12)
    L.coins(345, 400, 11)
    L.checkpoint("CrossBarrier", 40)
    L.checkpoint("DownHeart", 120)
    L.checkpoint("GoodJob", 200)
    L.checkpoint("Clapping", 280)
    L.checkpoint("FireWork", 380)
    turn_arrows(L)
    L.hazards(props=5, peds=3, barrels=1)
    L.finish("FuelStation", color=(0.95, 0.75, 0.1, 1), look="pump")


def level14(L):
    L.path([("line", 150), *roundabout(90), ("line", 110), ("arc", 25, -90), ("line", 120)], width=14)
    L.vehicle(10)
    L.coins(30, 170, 14)
    L.coins(230, 290, 12)
    L.coins(350, 420, 14)
    L.checkpoint("fire", 80, 5.5)
    L.checkpoint("TurnStars", 120)
    L.checkpoint("CylenderBarriers", 260)
    L.checkpoint("GoodJob", 420)
    L.checkpoint("FireWork", 480)
    turn_arrows(L)
    L.hazards(props=10, peds=5, barrels=2)
    L.finish("PetrolPump", color=(0.95, 0.75, 0.1, 1), look="pump")


# ---- find a trailer and hitch it --------------------------------------------------------

def connect(L, points, at, prefab, finish, props, checkpoints, width=18, peds=4):
    """A trailer parked at the kerb on the right, nose out: drive slowly past it with the tow
    point over its hitch, and tow it to the finish, which shows once the trailer is hitched."""
    L.path(points, width=width) if points[0][0] == "line" else L.road(points, width=width)
    L.vehicle(10)
    L.kerbside_trailer(at, width / 2 - 6, prefab)
    for kind, s in checkpoints:
        L.checkpoint(kind, s)
    L.zone("TrailerYard", at + 5, 0, (width - 0.4, 60), needsTrailer=True, show=[finish, "HitchDone"])
    L.thing("HitchDone", at + 5, -(width / 2 + DOCK), (3, 3), (0.3, 1, 0.5, 1), shape="ring", active=False)
    turn_arrows(L)
    L.hazards(props=props, peds=peds, barrels=2)
    L.finish(finish, active=False)


def level01(L):
    connect(L, [(0, 0), (0, 110), (-100, 110), (-100, 260)], 250, "vehicle/trailer.json", "DeliveryGate", 8,
            [("TurnStars", 55), ("DownHeart", 160)])
    L.coins(25, 80, 11)
    L.coins(140, 180, 10)


def level04(L):
    connect(L, [("line", 80), *s_bend(30, 60), ("line", 50), ("arc", 20, -90), ("line", 160)], 315,
            "vehicle/loadedtrailer.json", "WarehouseGate", 9, [("CrossBarrier", 50), ("DownHeart", 165)])
    L.coins(25, 75, 10)
    L.coins(125, 170, 9)
    L.coins(205, 250, 9)


def level12(L):
    connect(L, [(0, 0), (0, 90), (90, 90), (90, 200), (0, 200)], 220, "vehicle/trailer.json", "TrailerDepotGate", 6,
            [("CylenderBarriers", 45), ("TurnStars", 135)], peds=3)
    L.coins(25, 60, 9)
    L.coins(115, 155, 10)
    L.coins(320, 360, 10)


# ---- tow a trailer to a loading or unloading bay ----------------------------------------

def towing(L, points, prefab, width=16, start=14):
    L.path(points, width=width) if points[0][0] == "line" else L.road(points, width=width)
    L.vehicle(start)
    L.towed_trailer(prefab)


def level02(L):
    towing(L, [(0, 0), (0, 120), (90, 120), (90, 200), (180, 200)], "vehicle/trailer.json")
    L.coins(35, 95, 12)
    L.coins(145, 185, 10)
    L.checkpoint("CylenderBarriers", 60)
    L.checkpoint("GoodJob", 165)
    L.checkpoint("ParkingRoad", 330)
    L.thing("DrumStack", 330, edge(L), (3, 7), DRUMS, look="drums")
    L.zone("OilLoading", 330, 0, (15.6, 16), needsTrailer=True, maxSpeed=4,
           show=["Trailer/OilDrums", "OilDepotGate"], hide=["DrumStack"])
    turn_arrows(L)
    L.hazards(props=8, peds=4, barrels=2)
    L.finish("OilDepotGate", active=False)


def level13(L):
    towing(L, [(0, 0), (0, 100), (-70, 170), (-70, 230), (60, 230)], "vehicle/trailer.json")
    L.coins(35, 75, 10)
    L.coins(125, 175, 10)
    L.checkpoint("TurnStars", 150)
    L.checkpoint("ParkingRoad", 300)
    L.thing("DrumStack", 300, -edge(L), (3, 7), DRUMS, look="drums")
    L.zone("OilLoading", 300, 0, (15.6, 16), needsTrailer=True, maxSpeed=4,
           show=["Trailer/OilDrums", "RefineryGate"], hide=["DrumStack"])
    L.checkpoint("Clapping", 360)
    turn_arrows(L)
    L.hazards(props=9, peds=4, barrels=2)
    L.finish("RefineryGate", active=False)


def level03(L):
    towing(L, [("line", 90), ("arc", 60, -45), ("line", 60), ("arc", 60, -45), ("line", 150)], "vehicle/loadedtrailer.json")
    L.coins(35, 115, 12)
    L.coins(170, 235, 13)
    L.checkpoint("TurnStars", 170)
    L.checkpoint("ParkingRoad", 320)
    L.thing("DockCrates", 320, edge(L), (3, 7), CRATES, active=False, look="cargo")
    L.zone("UnloadDock", 320, 0, (15.6, 16), needsTrailer=True, maxSpeed=4, detachTrailer=True,
           show=["DockCrates", "DepotExit"], hide=["Trailer/Cargo"])
    turn_arrows(L)
    L.hazards(props=8, peds=4, barrels=2)
    L.finish("DepotExit", active=False)


def level05(L):
    towing(L, [("line", 110), *s_bend(30, 45), ("line", 50), ("arc", 20, 90), ("line", 150)], "vehicle/loadedtrailer.json")
    L.coins(35, 125, 12)
    L.coins(180, 235, 11)
    L.checkpoint("GoodJob", 70)
    L.checkpoint("fire", 100, 6)
    L.checkpoint("Clapping", 205)
    L.thing("DropCrates", 350, -edge(L), (3, 7), CRATES, active=False, look="cargo")
    L.zone("CityDrop", 350, 0, (15.6, 16), needsTrailer=True, maxSpeed=4,
           show=["DropCrates", "CityDepot"], hide=["Trailer/Cargo"])
    turn_arrows(L)
    L.hazards(props=9, peds=5, barrels=2)
    L.finish("CityDepot", active=False)


def level06(L):
    L.road([(0, 0), (0, 170), (120, 170), (120, 330)], width=20)
    L.vehicle(10)
    L.kerbside_trailer(100, 4, "vehicle/trailer.json")
    L.coins(200, 260, 12)
    L.checkpoint("TurnStars", 230)
    L.checkpoint("ParkingRoad", 400)
    L.thing("MaterialStack", 400, edge(L), (3, 7), CRATES, look="cargo")
    L.zone("MaterialYard", 400, 0, (19.6, 16), needsTrailer=True, maxSpeed=4,
           show=["Trailer/Cargo", "BuildingSite"], hide=["MaterialStack"])
    turn_arrows(L)
    L.hazards(props=9, peds=4, barrels=2)
    L.finish("BuildingSite", active=False)


def level07(L):
    towing(L, [(0, 0), (0, 120), (100, 120), (100, 220), (0, 220), (0, 320)], "vehicle/loadedtrailer.json")
    L.coins(35, 95, 12)
    L.coins(245, 295, 10)
    L.checkpoint("ParkingRoad", 170)
    L.thing("YardCrates", 170, edge(L), (3, 7), CRATES, active=False, look="cargo")
    L.thing("YardDrums", 170, -edge(L), (3, 7), DRUMS, look="drums")
    L.zone("DropYard", 170, 0, (15.6, 16), needsTrailer=True, maxSpeed=4,
           show=["YardCrates", "Trailer/OilDrums", "SecondDestination"], hide=["Trailer/Cargo", "YardDrums"])
    L.checkpoint("GoodJob", 270)
    L.checkpoint("FireWork", 440)
    turn_arrows(L)
    L.hazards(props=8, peds=4, barrels=2)
    L.finish("SecondDestination", active=False)


# ---- drive a car onto a carrier ---------------------------------------------------------

def carrier(L):
    """A car carrier parked at the end of the road: a chute between rails onto its deck, the
    space beside it walled off, the deck's front stop as the finish."""
    r = L.route
    end = r.length + r.width / 2
    deck = end - 10
    L.thing("CarTrailerDeck", deck, 0, (3.6, 16), (0.35, 0.35, 0.38, 1), look="trailer")
    for side in (1, -1):
        L.solid(f"CarrierWall{'R' if side > 0 else 'L'}", deck, side * 1.95, (0.3, 16), (0.7, 0.7, 0.75, 1))
        block = (r.width / 2 - 2.1)
        L.solid(f"LoadingDockWall{'R' if side > 0 else 'L'}", deck, side * (2.1 + block / 2), (block, 16),
                (0.5, 0.45, 0.4, 1))
    L.checkpoint("ParkingRoad", deck - 12)
    L.finish("CarrierStop", s=end - 2.5, width=5.6, depth=1.5)


def level08(L):
    L.road([(0, 0), (0, 130), (90, 130), (90, 250)], width=12)
    L.vehicle(10, "vehicle/car.json")
    L.coins(30, 100, 10)
    L.coins(160, 200, 10)
    L.checkpoint("CrossBarrier", 60)
    L.checkpoint("TurnStars", 180)
    turn_arrows(L)
    L.hazards(props=8, peds=4, barrels=2)
    carrier(L)


def level09(L):
    L.path([("line", 60), *s_bend(25, 60), ("line", 40), *s_bend(25, -60), ("line", 50), ("arc", 20, 90), ("line", 40),
            ("arc", 20, -90), ("line", 100)], width=12)
    L.vehicle(10, "vehicle/car.json")
    L.coins(25, 60, 9)
    L.coins(115, 155, 10)
    L.coins(295, 335, 10)
    L.checkpoint("CylenderBarriers", 135)
    L.checkpoint("CylenderBarriers", 315)
    L.checkpoint("GoodJob", 225)
    turn_arrows(L)
    L.hazards(props=4, peds=3, barrels=1)
    carrier(L)


def level10(L):
    towing(L, [(0, 0), (0, 120), (110, 120), (110, 250)], "vehicle/cartrailer.json")
    L.coins(35, 95, 12)
    L.coins(145, 205, 12)
    L.checkpoint("GoodJob", 60)
    L.checkpoint("ParkingRoad", 300)
    L.zone("CarDropYard", 300, 0, (15.6, 16), needsTrailer=True, maxSpeed=4, detachTrailer=True,
           show=["YardExit"])
    L.checkpoint("FireWork", 340)
    turn_arrows(L)
    L.hazards(props=8, peds=4, barrels=2)
    L.finish("YardExit", active=False)


# ---- pick and drop passengers -----------------------------------------------------------

def passenger_run(L, points, stops, width=14, hazards=(6, 4, 1), bay=False):
    """stops: ("pick" or "drop", station, group letter). A pick stop's passengers wait beside
    the road and board when the truck stops in the bay; a drop stop lets a boarded group
    off. Each bay is a "ParkPoint" moving the route arrows on; the last drop shows the finish,
    at the end of the road or (bay) in a bay to back into."""
    if points[0][0] == "line":
        L.path(points, width=width)
    else:
        L.road(points, width=width, then=[("arc", 18, 45), ("line", 26)] if bay else ())
    L.vehicle(10)
    L.arrow(28, 0)
    L.coins(30, 50, 10)
    drops = [s for kind, s, g in stops if kind == "drop"]
    finish = "Terminal"
    for i, (kind, s, group) in enumerate(stops):
        side = edge(L)
        L.park_point(s, width / 2 - 3, name_suffix="")
        if kind == "pick":
            L.thing(f"Waiting{group}", s, side, (2, 5), PEOPLE, look="people")
            L.zone(f"Boarding{group}", s, width / 2 - 3, (5, 8), maxSpeed=3, hide=[f"Waiting{group}"],
                   show=[f"DropOff{group}"])
        else:
            L.thing(f"Arrived{group}", s, side, (2, 5), PEOPLE, active=False, look="people")
            shown = [f"Arrived{group}"] + ([finish] if s == drops[-1] else [])
            zone = L.zone(f"DropOff{group}", s, width / 2 - 3, (5, 8), maxSpeed=3, show=shown)
            L.objects[-1]["active"] = False
        L.arrow(s + 16, 0, active=False)
    L.hazards(props=hazards[0], peds=hazards[1], barrels=hazards[2])
    if bay:
        L.bay(finish, active=False)
    else:
        L.finish(finish, active=False)


def level15(L):
    passenger_run(L, [(0, 0), (0, 150), (100, 150), (100, 280)], [("pick", 80, "A"), ("drop", 330, "A")])
    L.coins(180, 225, 9)
    L.checkpoint("GoodJob", 200)


def level16(L):
    passenger_run(L, [(0, 0), (0, 120), (-90, 120), (-90, 270), (0, 270)],
                  [("pick", 60, "A"), ("pick", 165, "B"), ("drop", 270, "A"), ("drop", 300, "B")], hazards=(5, 3, 1))
    L.coins(340, 390, 10)
    L.checkpoint("Clapping", 395)


def level17(L):
    passenger_run(L, [(0, 0), (0, 130), (110, 130), (110, 230), (250, 230)],
                  [("pick", 70, "A"), ("drop", 185, "A"), ("pick", 290, "B"), ("drop", 400, "B")], bay=True)
    L.checkpoint("TurnStars", 100)


def level18(L):
    passenger_run(L, [(0, 0), (0, 200), (130, 200), (130, 330)],
                  [("pick", 60, "A"), ("pick", 140, "B"), ("drop", 270, "A"), ("drop", 380, "B")])
    L.coins(90, 120, 10)
    L.checkpoint("DownHeart", 345)


def level19(L):
    passenger_run(L, [(0, 0), (0, 110), (-110, 110), (-110, 220), (-260, 220)],
                  [("pick", 60, "A"), ("drop", 165, "A"), ("pick", 275, "B"), ("drop", 385, "B")], hazards=(5, 3, 1),
                  width=12)
    L.checkpoint("fire", 260, -4.5)


def level20(L):
    passenger_run(L, [("line", 110), *roundabout(0), ("line", 110), ("arc", 25, -90), ("line", 210)],
                  [("pick", 70, "A"), ("pick", 230, "B"), ("drop", 360, "A"), ("drop", 460, "B")])
    L.coins(90, 100, 8)
    L.checkpoint("FireWork", 500)


# Level music: which SoundController music operation a level starts (None: no music).
PLAY, SOUND1, SOUND2, SOUND3 = "InGamePlay", "InGamePlaySound1", "InGamePlaySound2", "InGamePlaySound3"

# What the next-vehicle showcase names after a level.
FLATBED, DRUMS_T, CARGO, LOADED_T = "FLATBED TRAILER", "OIL DRUM TRAILER", "CARGO TRAILER", "LOADED TRAILER"
HAULER, MATERIALS, LOW, CARRIER = "CITY HAULER", "MATERIALS TRAILER", "LOW LOADER", "CAR CARRIER"
TRANSPORTER, FUEL, BUS = "CAR TRANSPORTER", "FUEL TRUCK", "CITY BUS"

# The levels by index: objective text, challenge-mode reward (money), music, the next vehicle
# the showcase names, description. The level selection screens offer the first twenty; the one
# after them is reached through the next-level choice (or the selection's further levels). A
# passenger level pays what its objective names. One run of levels 0 to 5 buys the 5000
# vehicle, 0 to 11 the next 10000 as well; the 20000 and 50000 ones take replays (every
# completion pays).
LEVELS = [
    (PETROL, 500, PLAY, FLATBED, level00), (CONNECT, 750, SOUND1, DRUMS_T, level01),
    (OIL, 1000, SOUND2, CARGO, level02), (UNLOAD_DROP, 1000, SOUND3, LOADED_T, level03),
    (LOADED, 1250, SOUND3, HAULER, level04), (CITY_UNLOAD, 1250, PLAY, MATERIALS, level05),
    (PICK, 1500, SOUND1, LOW, level06), (DROP_LOAD, 1500, SOUND2, CARRIER, level07),
    (CAR, 1750, SOUND3, CARRIER, level08), (CAR, 1750, SOUND3, TRANSPORTER, level09),
    (CARS_DROP, 2000, PLAY, FUEL, level10), (PETROL, 2000, SOUND1, FLATBED, level11),
    (CONNECT, 2250, SOUND2, DRUMS_T, level12), (OIL, 2250, SOUND2, FUEL, level13),
    (PETROL, 2500, SOUND1, BUS, level14), (*paid(35), PLAY, BUS, level15), (*paid(40), None, BUS, level16),
    (*paid(45), None, BUS, level17), (*paid(50), None, BUS, level18), (*paid(45), None, BUS, level19),
    (*paid(55), None, BUS, level20),
]
