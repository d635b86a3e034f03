#!/usr/bin/env python3
"""Writes the shipped levels from the one description in levels.py: each level is one file,
assets/scenes/levels/level00.json to level20.json, holding its objects and, on its root, its
LevelInfo (objective text, music, reward, next vehicle), which the game reads at run time;
beside each, the scenario that loads it in both gameplay scenes.

    python3 tools/levelgen/levelgen.py          # write every level
    python3 tools/levelgen/levelgen.py --check  # exit 1 when a committed file differs
    python3 tools/levelgen/levelgen.py --drive build/haul  # drive every level, set the par times

A level is one root object "LevelNN" whose own renderer is the ground. Its route is a road of
straights and arcs (corners rounded to a truck's turning circle, curves, S-bends, roundabouts)
walled on both sides (solid "Boundary" colliders) and closed at both ends; things along it are placed by station (units from the route's start along the
centre line) and offset (units right of the centre line, facing the way of travel).
Units: scene units (one is a metre); angles in degrees, counter-clockwise, 0 facing +y.
"""
import argparse
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from jsonfmt import format_json  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LEVEL_DIR = os.path.join(ROOT, "assets", "scenes", "levels")
SIM_DIR = os.path.join(ROOT, "tests", "scenarios", "vehicle", "levels")
AUTOPILOT_SIM = os.path.join(ROOT, "tests", "scenarios", "vehicle", "autopilot.sim")
# The autopilot's time on each level (seconds, by level file name), as `--drive` last measured
# it; a level's par time is worked out from it (par_time).
DRIVE_TIMES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "drive_times.json")
MODES = (("GamePlay", (1, 0)), ("EasyModePlay", (0, 1)))
# What the autopilot must manage on every level: it completes within DRIVE_SECONDS of play with
# no damage, at MIN_KMH or more on average, and reverses only where the level's task is to.
DRIVE_SECONDS, MIN_KMH = 300, 25
MUSIC = ("InGamePlay", "InGamePlaySound1", "InGamePlaySound2", "InGamePlaySound3")

WALL = 1.0          # wall thickness
# A truck coming out of a turn swings wide and lands on the far side of the road: no hazard
# (prop, pedestrian, oil barrel) may lie from CLEAR_BEFORE units before a bend to CLEAR_AFTER
# after its end, across the whole road. The generator refuses a level that has one.
CLEAR_BEFORE, CLEAR_AFTER = 10.0, 25.0
MARGIN = 40.0       # ground beyond the outermost road edge


def turn_radius(width):
    """The radius of a road's corners: a truck and its trailer take it at a steady speed,
    keeping to their side of the road (the trailer cuts in by under two units)."""
    return max(16.0, width + 2)
TRUCK_HALF_LENGTH = 2.25
TOW_BEHIND = 2.5    # the truck's tow point behind its centre (VehicleController.rearHitch)
PIN_AHEAD = 5.0     # the trailer's hitch pin ahead of its centre (trailer.json "Hitch")

# Looks: colour and layer of each kind of thing.
GROUND = [0.34, 0.52, 0.28, 1]
ROAD = [0.24, 0.24, 0.26, 1]
MARKING = [0.92, 0.92, 0.85, 1]
WALL_COLOR = [0.78, 0.78, 0.74, 1]
COIN = [1.0, 0.82, 0.1, 1]
ARROW = [1.0, 0.9, 0.2, 1]
HITCH_LINE = [1.0, 0.8, 0.15, 0.9]
BUILDINGS = [[0.62, 0.5, 0.42, 1], [0.55, 0.58, 0.66, 1], [0.7, 0.66, 0.55, 1], [0.48, 0.44, 0.5, 1],
             [0.66, 0.4, 0.36, 1]]
TREE = [0.16, 0.4, 0.18, 1]
L_ROAD, L_MARK, L_SCENERY, L_ZONE, L_THING, L_EFFECT = 1, 2, 2, 3, 4, 8


def renderer(shape, size, color, layer, look=None):
    """A MeshRenderer; its look names the renderer's drawing of the kind of thing it is."""
    r = {"type": "MeshRenderer"}
    if look:
        r["look"] = look
    if shape != "box":  # the renderer's default
        r["shape"] = shape
    r.update({"size": list(size), "color": list(color), "layer": layer})
    return r


def role(name, rank=None):
    """A Role: "target" (a goal the guide points at, lowest rank first), "waypoint" (a turn)."""
    r = {"type": "Role", "role": name}
    if rank is not None:
        r["rank"] = rnd(rank)
    return r


# The looks of the renderer's table, by the kind of thing.
PROP_LOOKS = {"Cone": "cone", "Crate": "crate", "RoadBlock": "roadblock", "Bin": "bin"}
CHECKPOINT_LOOKS = {"CrossBarrier": "barrier", "GoodJob": "bonus", "Clapping": "clapping", "CylenderBarriers": "cylinders",
                    "ParkingRoad": "parking", "DownHeart": "heart", "TurnStars": "stars", "FireWork": "fireworks"}


def collider(size, trigger=False):
    c = {"type": "BoxCollider", "size": list(size)}
    if trigger:
        c["isTrigger"] = True
    return c


def rnd(v):
    """Rounds a coordinate for the file: 0.01 units, whole numbers as integers."""
    r = round(v, 2)
    return int(r) if r == int(r) else r


def tidy(value):
    """Every float of a JSON tree rounded by rnd."""
    if isinstance(value, float):
        return rnd(value)
    if isinstance(value, list):
        return [tidy(v) for v in value]
    if isinstance(value, dict):
        return {k: tidy(v) for k, v in value.items()}
    return value


class Route:
    """The centre line of a level's road: from a start point and heading, straight pieces and
    circular arcs, each arc tangent to what comes before it; read by station along it."""

    def __init__(self, start, heading_deg, pieces, width):
        self.width = float(width)
        self.pieces = []  # dicts: kind, station, length, and the piece's geometry
        p = (float(start[0]), float(start[1]))
        a = math.radians(heading_deg)
        d = (-math.sin(a), math.cos(a))
        station = 0.0
        for piece in pieces:
            if piece[0] == "line":
                length = float(piece[1])
                if length <= 0:
                    raise ValueError(f"route piece {piece}: a straight needs a length above 0")
                self.pieces.append({"kind": "line", "station": station, "length": length, "start": p, "dir": d})
                p = (p[0] + d[0] * length, p[1] + d[1] * length)
            elif piece[0] == "arc":
                radius, sweep = float(piece[1]), math.radians(piece[2])
                if radius < self.width / 2 + 2:
                    raise ValueError(f"route piece {piece}: radius {radius} is too tight for a road {width} wide")
                sign = 1.0 if sweep > 0 else -1.0
                c = (p[0] - d[1] * sign * radius, p[1] + d[0] * sign * radius)
                phi0 = math.atan2(p[1] - c[1], p[0] - c[0])
                length = radius * abs(sweep)
                self.pieces.append({"kind": "arc", "station": station, "length": length, "centre": c, "radius": radius,
                                    "sign": sign, "phi0": phi0, "sweep": sweep, "ring": "ring" in piece[3:]})
                p, d = self._arc_at(self.pieces[-1], length)
            else:
                raise ValueError(f"route piece {piece} is neither a line nor an arc")
            station += length
        if not self.pieces or self.pieces[0]["kind"] != "line" or self.pieces[-1]["kind"] != "line":
            raise ValueError("a route starts and ends with a straight")
        self.length = station
        self.end, self.end_dir = p, d

    @classmethod
    def through(cls, points, width, radius, then=()):
        """A route along a chain of points, each corner rounded to an arc of the radius, then
        the pieces `then` (see __init__) from the last point on."""
        pts = [tuple(map(float, q)) for q in points]
        dirs, lengths = [], []
        for a, b in zip(pts, pts[1:]):
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            if length <= 0:
                raise ValueError(f"route segment {a} -> {b} is empty")
            dirs.append(((b[0] - a[0]) / length, (b[1] - a[1]) / length))
            lengths.append(length)
        turns, cuts = [], [0.0] * (len(pts))
        for i, (d1, d2) in enumerate(zip(dirs, dirs[1:])):
            angle = math.degrees(math.atan2(d1[0] * d2[1] - d1[1] * d2[0], d1[0] * d2[0] + d1[1] * d2[1]))
            if abs(angle) > 120:
                raise ValueError("route turns back on itself")
            turns.append(angle)
            cuts[i + 1] = radius * math.tan(math.radians(abs(angle)) / 2)
        pieces = []
        for i, length in enumerate(lengths):
            straight = length - cuts[i] - cuts[i + 1]
            if straight < 0:
                raise ValueError(f"route segment {pts[i]} -> {pts[i + 1]} is too short for its corners")
            if straight > 0:
                pieces.append(("line", straight))
            if i < len(turns) and abs(turns[i]) > 1e-9:
                pieces.append(("arc", radius, turns[i]))
        return cls(pts[0], heading(dirs[0]), pieces + list(then), width)

    @staticmethod
    def _arc_at(piece, t):
        phi = piece["phi0"] + piece["sign"] * t / piece["radius"]
        c, r, sign = piece["centre"], piece["radius"], piece["sign"]
        return (c[0] + r * math.cos(phi), c[1] + r * math.sin(phi)), (-math.sin(phi) * sign, math.cos(phi) * sign)

    def turns(self):
        """The bends a vehicle slows for: (first station, last station, degrees, left positive) of
        each run of arcs with no straight between them that turns 20 degrees or more."""
        out, run = [], None
        for piece in self.pieces + [{"kind": "line"}]:
            if piece["kind"] == "arc":
                s0, s1 = piece["station"], piece["station"] + piece["length"]
                deg = math.degrees(piece["sweep"])
                run = (run[0], s1, run[2] + deg, run[3] + abs(deg), run[4] or deg) if run else (s0, s1, deg, abs(deg), deg)
            elif run:
                if run[3] >= 20:
                    out.append((run[0], run[1], run[2] if abs(run[2]) >= 20 else run[4]))
                run = None
        return out

    def corners(self):
        """The station in the middle of each bend."""
        return [(a + b) / 2 for a, b, _ in self.turns()]

    def frame(self, s):
        """Centre-line point and direction at station s (beyond the ends: straight on)."""
        if s < 0:
            first = self.pieces[0]
            d = first["dir"]
            return (first["start"][0] + d[0] * s, first["start"][1] + d[1] * s), d
        if s > self.length:
            d = self.end_dir
            return (self.end[0] + d[0] * (s - self.length), self.end[1] + d[1] * (s - self.length)), d
        for piece in self.pieces:
            if s <= piece["station"] + piece["length"]:
                break
        t = s - piece["station"]
        if piece["kind"] == "line":
            d = piece["dir"]
            return (piece["start"][0] + d[0] * t, piece["start"][1] + d[1] * t), d
        return self._arc_at(piece, t)

    def place(self, s, offset=0.0):
        """World point, heading angle at station s, offset units to the right."""
        p, d = self.frame(s)
        right = (d[1], -d[0])
        return (p[0] + right[0] * offset, p[1] + right[1] * offset), heading(d)

    def samples(self, step=2.0):
        """Stations along the whole road, at most `step` apart, both ends included."""
        n = max(1, int(math.ceil(self.length / step)))
        return [self.length * i / n for i in range(n + 1)]

    def edge(self, side, step_deg=8.0, extend=0.0):
        """The line `side` units right of the centre (negative: left), as points: the ends of
        each straight, and along each arc at most step_deg apart; `extend` units beyond both
        ends."""
        pts = [self.place(-extend, side)[0]]
        for piece in self.pieces:
            if piece["kind"] == "line":
                pts.append(self.place(piece["station"], side)[0])
            else:
                n = max(1, int(math.ceil(math.degrees(abs(piece["sweep"])) / step_deg)))
                for i in range(n):
                    pts.append(self.place(piece["station"] + piece["length"] * i / n, side)[0])
        pts.append(self.place(self.length, side)[0])
        pts.append(self.place(self.length + extend, side)[0])
        out = []
        for q in pts:
            if not out or math.hypot(q[0] - out[-1][0], q[1] - out[-1][1]) > 0.05:
                out.append(q)
        return out

    def distance(self, p):
        """How far p lies from the centre line (by samples 1 unit apart)."""
        if not hasattr(self, "_points"):
            self._points = [self.frame(s)[0] for s in self.samples(1.0)]
        return min(math.hypot(p[0] - q[0], p[1] - q[1]) for q in self._points)


def heading(d):
    return math.degrees(math.atan2(-d[0], d[1]))


class Level:
    """Collects the objects of one level, in world coordinates, and writes its file."""

    def __init__(self, index, objective, reward=0, music=None, next_vehicle="", par=0):
        if music is not None and music not in MUSIC:
            raise ValueError(f"level {index}: music {music!r} is none of {MUSIC}")
        self.index = index
        self.objective = objective
        self.reward = reward
        self.music = music or ""
        self.next_vehicle = next_vehicle
        self.par = par
        self.reverses = 0  # how many reverses the level's task takes (backing onto a trailer, into a bay)
        self.name = f"Level{index:02d}"
        self.objects = []
        self.arrows = []
        self.route = None
        self.rng = random.Random(1000 + index)
        self.reserved = []  # (from station, to station) kept free of random hazards
        self.hazard_stations = []  # (what, station) of every prop, pedestrian and oil barrel
        self.names = set()
        self.cuts = []  # tests of a point: walls whose middle passes one are left out (a bay's mouth)
        self.islands = []  # (centre, radius) of each roundabout's island
        self.extent_stations, self.extent_points = [], []  # beyond the road, inside the ground

    # ---- geometry -------------------------------------------------------------------
    def road(self, points, width=14, radius=None, then=()):
        """A road along a chain of points, each corner rounded to the turning circle (then
        the pieces `then`, as for path)."""
        self.lay(Route.through(points, width, radius or turn_radius(width), then))

    def path(self, pieces, width=14, start=(0, 0), angle=0):
        """A road from start, heading `angle`, by its pieces: ("line", length) and ("arc",
        radius, degrees, left positive), an arc marked "ring" going round a roundabout's island."""
        self.lay(Route(start, angle, pieces, width))

    def lay(self, route):
        self.route = r = route
        w = r.width
        last = len(r.pieces) - 1
        for i, piece in enumerate(r.pieces):
            if piece["kind"] == "line":
                # Out to the end caps at the ends of the road, a little into the bends between.
                before = w / 2 if i == 0 else 0.5
                after = w / 2 if i == last else 0.5
                s0, length = piece["station"] - before, piece["length"] + before + after
                p, a = self.at(s0 + length / 2)
                self.add(f"Road{i}", p, a, [renderer("box", (w, length), ROAD, L_ROAD, "road")])
                p, a = self.at(piece["station"] + piece["length"] / 2)
                self.add(f"Marking{i}", p, a, [renderer("box", (0.3, max(1, piece["length"] - 2)), MARKING, L_MARK,
                                                        "marking")])
                continue
            # A bend: overlapping squares of road along the arc, and its centre line in short
            # pieces, each a turn ("Bend", a "waypoint" ranked by station) that the camera keeps in
            # view and the autopilot steers through.
            n = max(2, int(math.ceil(math.degrees(abs(piece["sweep"])) / 6)))
            step = piece["length"] / n
            for k in range(n):
                p, a = self.at(piece["station"] + step * (k + 0.5))
                # Plain asphalt (the ground's drawing in the road's colour): the kerb lines a
                # straight draws would cross the bend at each square's ends.
                self.add(f"Road{i}", p, a, [renderer("box", (w, w + 0.5), ROAD, L_ROAD, "ground")])
            for k in range(n + 1):
                st = piece["station"] + step * k
                if k == 0 and i > 0 and r.pieces[i - 1]["kind"] == "arc":
                    continue  # the end of the bend before
                p, a = self.at(st)
                self.add("Bend", p, a, [renderer("box", (0.3, step * 0.6), MARKING, L_MARK, "marking"),
                                        role("waypoint", st)])
            if piece.get("ring"):
                self._island(piece)
        self._walls()
        self._scenery()
        for a, b, _ in r.turns():
            self.reserved.append((a - CLEAR_BEFORE - 3, b + CLEAR_AFTER + 1))
        self.reserved.append((-10, 22))
        self.reserved.append((r.length - 20, r.length + 10))

    def _island(self, piece):
        """The island a roundabout goes round: grass inside a kerb, a tree in the middle."""
        c, radius = piece["centre"], piece["radius"] - self.route.width / 2 - WALL
        self.add("Island", c, 0, [renderer("circle", (2 * radius, 2 * radius), [0.3, 0.56, 0.26, 1], L_ROAD)])
        self.add("Tree", c, 0, [renderer("circle", (6, 6), TREE, L_SCENERY, "tree")])
        self.islands.append((c, radius))

    def _walls(self):
        r = self.route
        h = r.width / 2 + WALL / 2
        for side in (1, -1):  # right, left
            verts = r.edge(side * h, extend=h)
            for a, b in zip(verts, verts[1:]):
                for a, b in self._uncut(a, b):
                    dx, dy = b[0] - a[0], b[1] - a[1]
                    length = math.hypot(dx, dy)
                    self.wall(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2), heading((dx / length, dy / length)), length + WALL)
        # End caps across the road, behind the start and beyond the finish.
        for s in (-r.width / 2 - WALL / 2, r.length + r.width / 2 + WALL / 2):
            p, a = r.place(s)
            self.wall(p, a + 90, r.width + 2 * WALL)

    def _uncut(self, a, b):
        """The runs of the wall from a to b that no cut takes out (in steps of under a unit)."""
        if not self.cuts:
            return [(a, b)]
        n = max(1, int(math.ceil(math.hypot(b[0] - a[0], b[1] - a[1]))))
        at = [(a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n) for k in range(n + 1)]
        runs, begin = [], None
        for k in range(n):
            mid = ((at[k][0] + at[k + 1][0]) / 2, (at[k][1] + at[k + 1][1]) / 2)
            if any(cut(mid) for cut in self.cuts):
                if begin is not None:
                    runs.append((at[begin], at[k]))
                begin = None
            elif begin is None:
                begin = k
        if begin is not None:
            runs.append((at[begin], at[n]))
        return runs

    def bay(self, name, pull=16, depth=13, width=6.0, active=True, color=(0.1, 0.8, 0.95, 1)):
        """The finish in a bay that the vehicle backs into: the road's last straight, after a
        bend of about 45 degrees, is where it pulls up; straight back along that line, across the
        bend, a bay opens off the road, and its far end is the finish (tagged "LevelComplete").
        Call after the hazards, before nothing else that cuts walls."""
        r = self.route
        last = r.pieces[-1]
        e, d = last["start"], last["dir"]
        if last["length"] < pull + 8:
            raise ValueError(f"{self.name}: a bay's last straight is at least {pull + 8} units long")
        back = (-d[0], -d[1])
        point = lambda t, lateral=0.0: (e[0] + back[0] * t + d[1] * lateral, e[1] + back[1] * t - d[0] * lateral)
        t0 = 0.0  # where the bay's line leaves the road
        while r.distance(point(t0)) < r.width / 2 + WALL:
            t0 += 0.25
            if t0 > 60:
                raise ValueError(f"{self.name}: the bay's line does not leave the road")
        end = t0 + depth
        half = width / 2

        def in_mouth(q):
            rel = (q[0] - e[0], q[1] - e[1])
            along = rel[0] * back[0] + rel[1] * back[1]
            lateral = rel[0] * d[1] - rel[1] * d[0]
            return abs(lateral) < half + WALL and t0 - 8 < along < end + WALL

        self.cuts.append(in_mouth)

        def clear(o):  # the walls, rebuilt with the mouth open, and scenery where the bay goes
            if o.get("tag") == "Boundary" and o["name"] == "Wall":
                return False
            if o.get("name") in ("Building", "Tree"):
                rel = (o["pos"][0] - e[0], o["pos"][1] - e[1])
                along = rel[0] * back[0] + rel[1] * back[1]
                lateral = rel[0] * d[1] - rel[1] * d[0]
                return not (abs(lateral) < half + WALL + 8 and t0 - 8 < along < end + 8)
            return True

        self.objects = [o for o in self.objects if clear(o)]
        self._walls()
        angle = heading(d)
        for side in (1, -1):
            t = 0.0
            while r.distance(point(t, side * (half + WALL / 2))) < r.width / 2 + WALL / 2:
                t += 0.25
            a, b = point(t, side * (half + WALL / 2)), point(end + WALL, side * (half + WALL / 2))
            self.wall(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2), angle, end + WALL - t + WALL)
        self.wall(point(end + WALL / 2), angle + 90, width + 2 * WALL)
        mouth = t0 - 4
        self.add("BayRoad", point((mouth + end) / 2), angle, [renderer("box", (width, end - mouth), ROAD, L_ROAD, "road")])
        self.extent_points += [point(end + 4, 0)]
        s = end - 0.75 - 0.3
        self.add(name, point(s), angle, [collider((width - 1, 1.5)), renderer("box", (width - 1, 1.5), color, L_THING, "finish"),
                                          role("target", r.length + end)],
                 tag="LevelComplete", active=active, unique=True)
        # Where the vehicle pulls up before it backs in: a turn the autopilot and the camera see.
        p, a = self.at(r.length - last["length"] + pull)
        self.add("PullUp", p, a, [renderer("box", (r.width - 2, 0.4), MARKING, L_MARK, "marking"),
                                  role("waypoint", r.length - last["length"] + pull)])
        self.finish_station = r.length + end
        self.reverses += 1
        return name

    def check_clear_zones(self):
        """Refuses the level when a hazard lies in a corner's clear zone."""
        for a, b, _ in self.route.turns():
            for what, s in self.hazard_stations:
                if a - CLEAR_BEFORE <= s <= b + CLEAR_AFTER:
                    raise ValueError(f"{self.name}: the {what} at station {s:.1f} lies in the clear zone of the corner at "
                                     f"station {(a + b) / 2:.0f} ({a - CLEAR_BEFORE:.0f} to {b + CLEAR_AFTER:.0f}), "
                                     "where a truck comes out of the turn")

    def wall(self, pos, angle, length):
        self.add("Wall", pos, angle, [collider((WALL, length)), renderer("box", (WALL, length), WALL_COLOR, L_SCENERY, "wall")],
                 tag="Boundary")

    def _scenery(self):
        r = self.route
        placed = []
        s = 8.0
        while s < r.length - 8:
            for side in (1, -1):
                off = side * (r.width / 2 + WALL + 7 + self.rng.uniform(0, 4))
                p, a = r.place(s, off)
                if self._clear_of_road(p, 7.5) and all(math.hypot(p[0] - q[0], p[1] - q[1]) > 11 for q in placed):
                    placed.append(p)
                    if self.rng.random() < 0.65:
                        w, l = self.rng.choice([(9, 9), (10, 7), (8, 12)])
                        self.add("Building", p, a, [renderer("box", (w, l), self.rng.choice(BUILDINGS), L_SCENERY, "building")])
                    else:
                        self.add("Tree", p, a, [renderer("circle", (4, 4), TREE, L_SCENERY, "tree")])
            s += 16

    def _clear_of_road(self, p, radius):
        if self.route.distance(p) < self.route.width / 2 + WALL + radius:
            return False
        return not any(math.hypot(p[0] - c[0], p[1] - c[1]) < rad + radius for c, rad in self.islands)

    # ---- objects --------------------------------------------------------------------
    def add(self, name, pos, angle, components, tag=None, active=True, children=None, unique=False):
        if unique:
            if name in self.names:
                raise ValueError(f"{self.name}: two objects named {name}")
            self.names.add(name)
        o = {"name": name, "pos": pos, "angle": angle, "components": components}
        if tag:
            o["tag"] = tag
        if not active:
            o["active"] = False
        if children:
            o["children"] = children
        self.objects.append(o)
        return o

    def at(self, s, offset=0.0):
        return self.route.place(s, offset)

    def reserve(self, s, before=10, after=10):
        self.reserved.append((s - before, s + after))

    def vehicle(self, s, prefab="vehicle/truck.json"):
        p, a = self.at(s)
        self.objects.append({"include": prefab, "pos": p, "angle": a})
        self.start_station = s

    def towed_trailer(self, prefab="vehicle/trailer.json", name="Trailer"):
        """A trailer pinned behind the vehicle placed last: it starts hitched."""
        self.towing = True
        s = self.start_station - TOW_BEHIND - PIN_AHEAD
        p, a = self.at(s)
        self.objects.append({"include": prefab, "name": name, "pos": p, "angle": a})
        self.names.add(name)

    def parked_trailer(self, s, offset, prefab="vehicle/trailer.json", name="Trailer"):
        p, a = self.at(s, offset)
        self.objects.append({"include": prefab, "name": name, "pos": p, "angle": a})
        self.names.add(name)
        self.reserve(s, 20, 30)
        self.reverses += 1  # backed onto its hitch

    def kerbside_trailer(self, s, offset, prefab="vehicle/trailer.json", name="Trailer", angle=70.0, bay=7.0):
        """A trailer parked in a recess on the right, nose out toward the road and turned `angle`
        degrees from the way of travel, its hitch pin at station s, offset units right of the
        centre: a truck driving slowly past with its tow point over the pin hitches it and
        pulls it out, no reverse. The recess is `bay` units deep beyond the wall, open from
        behind the trailer to just beyond its nose (the trailer swings out backward)."""
        r = self.route
        pin, heading_deg = self.at(s, offset)
        a = math.radians(heading_deg + angle)
        axis = (-math.sin(a), math.cos(a))  # toward the nose
        centre = (pin[0] - axis[0] * PIN_AHEAD, pin[1] - axis[1] * PIN_AHEAD)
        self.objects.append({"include": prefab, "name": name, "pos": centre, "angle": heading_deg + angle})
        self.names.add(name)
        self.reserve(s, 25, 30)
        p0, d = r.frame(s)
        right = (d[1], -d[0])
        edge, back, ahead = r.width / 2, 14.0, 5.0

        def local(q):
            rel = (q[0] - p0[0], q[1] - p0[1])
            return rel[0] * d[0] + rel[1] * d[1], rel[0] * right[0] + rel[1] * right[1]

        def in_recess(q):
            along, across = local(q)
            return -back < along < ahead and edge - 1 < across < edge + bay

        self.cuts.append(in_recess)

        def clear(o):  # the walls, rebuilt below, and scenery where the recess goes
            if o.get("tag") == "Boundary" and o["name"] == "Wall":
                return False
            if o.get("name") in ("Building", "Tree"):
                along, across = local(o["pos"])
                return not (-back - 7 < along < ahead + 7 and across > 0 and across < edge + bay + 7)
            return True

        self.objects = [o for o in self.objects if clear(o)]
        self._walls()
        at = lambda along, across: (p0[0] + d[0] * along + right[0] * across, p0[1] + d[1] * along + right[1] * across)
        for along in (-back - WALL / 2, ahead + WALL / 2):
            self.wall(at(along, edge + bay / 2 + WALL / 2), heading_deg + 90, bay + WALL)
        self.wall(at((ahead - back) / 2, edge + bay + WALL / 2), heading_deg, back + ahead + 2 * WALL)
        self.add("TrailerBay", at((ahead - back) / 2, edge + bay / 2), heading_deg,
                 [renderer("box", (bay + 1, back + ahead), ROAD, L_ROAD, "ground")])
        # The line to drive past on: the tow point a unit inside the pin, dashed yellow.
        self.add("HitchLine", at(-12, offset - 1), heading_deg, [renderer("box", (0.3, 22), HITCH_LINE, L_MARK, "marking")])
        self.extent_points.append(at(0, edge + bay + 4))

    def coins(self, s0, s1, step=10, offset=0.0):
        s = s0
        while s <= s1:
            p, a = self.at(s, offset)
            self.add("Coin", p, a, [collider((1.6, 1.6), True), renderer("circle", (1.2, 1.2), COIN, L_THING, "coin")])
            s += step

    def prop(self, s, offset, kind="Crate"):
        size, color = {"Cone": ((1, 1), [1, 0.45, 0.05, 1]), "Crate": ((1.6, 1.6), [0.6, 0.42, 0.22, 1]),
                       "RoadBlock": ((3, 1), [0.9, 0.15, 0.15, 1]), "Bin": ((1.2, 1.2), [0.2, 0.45, 0.25, 1])}[kind]
        p, a = self.at(s, offset)
        self.hazard_stations.append((kind, s))
        self.add(kind, p, a, [collider(size), renderer("box", size, color, L_THING, PROP_LOOKS[kind])], tag="Props")

    def pedestrian(self, s, offset, male=True):
        p, a = self.at(s, offset)
        self.hazard_stations.append(("pedestrian", s))
        color = [0.15, 0.3, 0.85, 1] if male else [0.9, 0.35, 0.6, 1]
        self.add("Male" if male else "Female", p, a + 90,
                 [collider((1, 1), True), renderer("circle", (0.9, 0.9), color, L_THING, "man" if male else "woman"),
                  {"type": "Animator", "bools": {"Death": False}}])

    def oil_barrel(self, s, offset):
        p, a = self.at(s, offset)
        self.hazard_stations.append(("OilBarrel", s))
        self.add("OilBarrel", p, a, [collider((1.2, 1.2)), renderer("cylinder", (1.2, 1.2), [0.55, 0.1, 0.08, 1], L_THING, "barrel")],
                 tag="OilBarrel",
                 children=[obj("Explosion", [renderer("circle", (6, 6), [1, 0.5, 0.05, 0.85], L_EFFECT)], active=False)])

    def across(self, name, s, depth, color, children=None, width=None):
        """A trigger across the whole road at station s."""
        p, a = self.at(s)
        w = (width or self.route.width) - 0.4
        self.add(name, p, a, [collider((w, depth), True), renderer("box", (w, depth), color, L_ZONE, CHECKPOINT_LOOKS[name])],
                 children=children)
        self.reserve(s, 6, 6)

    def checkpoint(self, kind, s, offset=0.0):
        """A named checkpoint of the mission rules, with the children its rule shows."""
        w = self.route.width
        if kind == "CrossBarrier":
            self.across(kind, s, 1.2, [0.95, 0.2, 0.2, 0.7])
        elif kind == "GoodJob":
            self.across(kind, s, 2, [0.2, 0.85, 0.3, 0.45])
        elif kind == "Clapping":
            self.across(kind, s, 2, [0.65, 0.3, 0.85, 0.45])
        elif kind == "CylenderBarriers":
            self.across(kind, s, 1.5, [1, 0.55, 0.1, 0.6])
        elif kind == "ParkingRoad":
            self.across(kind, s, 8, [0.2, 0.45, 0.95, 0.35])
        elif kind == "DownHeart":
            self.across(kind, s, 2, [0.95, 0.4, 0.55, 0.4],
                        children=[obj("Heart", [renderer("circle", (3, 3), [0.95, 0.1, 0.3, 1], L_EFFECT)], active=False,
                                      pos=(0, 0))])
        elif kind == "TurnStars":
            self.across(kind, s, 2, [1, 0.9, 0.3, 0.4],
                        children=[obj("Stars", [renderer("ring", (5, 5), [1, 0.95, 0.3, 1], L_EFFECT)], active=False)])
        elif kind == "FireWork":
            self.across(kind, s, 2, [0.95, 0.6, 0.2, 0.3],
                        children=[obj("Burst0", [renderer("circle", (5, 5), [1, 0.3, 0.3, 0.8], L_EFFECT)], active=False,
                                      pos=(-w / 2 - 4, 0)),
                                  obj("Burst1", [renderer("circle", (5, 5), [0.3, 0.6, 1, 0.8], L_EFFECT)], active=False,
                                      pos=(w / 2 + 4, 0))])
        elif kind == "fire":
            p, a = self.at(s, offset)
            self.add("fire", p, a, [collider((3, 3), True), renderer("circle", (2.5, 2.5), [0.45, 0.2, 0.1, 1], L_THING, "fire")],
                     children=[obj("Flame", [renderer("circle", (4, 4), [1, 0.45, 0.05, 0.85], L_EFFECT)], active=False)])
            self.reserve(s, 6, 6)
        else:
            raise ValueError(kind)

    def park_point(self, s, offset, name_suffix="", zone=None, length=8):
        """A "ParkPoint": a bay that shows its marker and moves the route arrows on."""
        p, a = self.at(s, offset)
        comps = [collider((5, length), True), renderer("box", (5, length), [0.2, 0.6, 1, 0.35], L_ZONE, "parking")]
        if zone:
            comps.append(zone)
        self.add("ParkPoint", p, a, comps,
                 children=[obj("Marker" + name_suffix, [renderer("ring", (6, 6), [0.3, 1, 0.5, 1], L_EFFECT)], active=False)])
        self.reserve(s, 32, 14)  # the way in to the bay stays clear

    def zone(self, name, s, offset, size, **fields):
        """A MissionZone: what the story does when the vehicle arrives; a target of the guide
        until it is reached."""
        p, a = self.at(s, offset)
        comp = {"type": "MissionZone"}
        comp.update(fields)
        self.add(name, p, a, [collider(size, True), renderer("box", size, [0.3, 0.9, 0.9, 0.3], L_ZONE, "zone"), comp,
                              role("target", s)],
                 unique=True)
        self.reserve(s, size[1] / 2 + 8, size[1] / 2 + 8)

    def thing(self, name, s, offset, size, color, shape="box", active=True, children=None, angle=0, look=None):
        """Scenery or cargo with no collider (stacks on a dock, passengers waiting)."""
        p, a = self.at(s, offset)
        self.add(name, p, a + angle, [renderer(shape, size, color, L_THING, look)], active=active, children=children,
                 unique=True)

    def solid(self, name, s, offset, size, color, tag="Boundary", angle=0, look="wall"):
        p, a = self.at(s, offset)
        self.add(name, p, a + angle, [collider(size), renderer("box", size, color, L_THING, look)], tag=tag, unique=True)

    def finish(self, name, s=None, active=True, depth=2.5, color=(0.1, 0.8, 0.95, 1), width=None, look="finish"):
        """The finish: a solid object tagged "LevelComplete" across the road, the last target."""
        if s is None:
            s = self.route.length + self.route.width / 2 - depth / 2 - 0.5
        p, a = self.at(s)
        w = (width or self.route.width) - 2
        self.add(name, p, a, [collider((w, depth)), renderer("box", (w, depth), color, L_THING, look), role("target", s)],
                 tag="LevelComplete", active=active, unique=True)
        self.finish_station = s
        return name

    def arrow(self, s, offset=0.0, active=True, turn=0):
        name = f"Arrow{len(self.arrows)}"
        p, a = self.at(s, offset)
        self.add(name, p, a + turn, [renderer("arrow", (3, 4), ARROW, L_ZONE, "arrow")], active=active, unique=True)
        self.arrows.append(name)
        return name

    def hazards(self, props=8, peds=4, barrels=2, kinds=("Cone", "Crate", "Bin", "RoadBlock")):
        """Props, pedestrians and oil barrels at the road's edges, clear of the centre lane
        (|offset| < 3.5 stays free) and of the reserved stretches (start, corners, features):
        as many of each as there is room for, up to the number."""
        edge = self.route.width / 2
        taken = [t for _, t in self.hazard_stations]
        for what, n in (("prop", props), ("ped", peds), ("barrel", barrels)):
            count = tries = 0
            while count < n:
                tries += 1
                if tries > 5000:
                    break  # a short road holds fewer
                s = self.rng.uniform(20, self.route.length - 20)
                if any(a <= s <= b for a, b in self.reserved) or any(abs(s - t) < 4 for t in taken):
                    continue
                side = self.rng.choice((1, -1))
                if what == "prop":
                    kind = self.rng.choice(kinds)
                    half = {"Cone": 0.5, "Crate": 0.8, "Bin": 0.6, "RoadBlock": 1.5}[kind]
                    self.prop(s, side * max(3.5 + half, edge - 1.0 - half), kind)
                elif what == "ped":
                    self.pedestrian(s, side * (edge - 1.0), male=count % 2 == 0)
                else:
                    self.oil_barrel(s, side * (edge - 1.1))
                taken.append(s)
                count += 1

    # ---- output ---------------------------------------------------------------------
    def build(self):
        r = self.route
        xs, ys = [], []
        for st in r.samples(4.0) + self.extent_stations:
            q = r.frame(st)[0]
            xs.append(q[0])
            ys.append(q[1])
        for q in self.extent_points:
            xs.append(q[0])
            ys.append(q[1])
        extent = r.width / 2 + MARGIN
        x0, x1, y0, y1 = min(xs) - extent, max(xs) + extent, min(ys) - extent, max(ys) + extent
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        children = []
        for o in self.objects:
            local = [rnd(o["pos"][0] - cx), rnd(o["pos"][1] - cy)]
            angle = rnd((o["angle"] + 180) % 360 - 180)
            if "include" in o:
                c = {"include": o["include"]}
                if "name" in o:
                    c["name"] = o["name"]
                c["position"] = local
                if angle:
                    c["rotation"] = [0, 0, angle]
            else:
                c = {"name": o["name"]}
                if "tag" in o:
                    c["tag"] = o["tag"]
                if "active" in o:
                    c["active"] = o["active"]
                c["position"] = local
                if angle:
                    c["rotation"] = [0, 0, angle]
                c["components"] = o["components"]
                if "children" in o:
                    c["children"] = o["children"]
            children.append(c)
        return {
            "// purpose": f"Level index {self.index}: \"{self.objective.rstrip()}\", with its LevelInfo (objective, music, "
                          "reward, next vehicle). Written by tools/levelgen from tools/levelgen/levels.py; edit the "
                          "description there and run the generator.",
            "name": self.name,
            "position": [rnd(cx), rnd(cy)],
            "components": [
                dict({"type": "LevelInfo", "objective": self.objective, "music": self.music, "reward": self.reward,
                      "nextVehicle": self.next_vehicle}, **({"par": self.par} if self.par else {})),
                renderer("box", (rnd(x1 - x0), rnd(y1 - y0)), GROUND, 0, "ground"),
                {"type": "RoadMapArrows", "arrowsList": self.arrows},
            ],
            "children": children,
        }


def obj(name, components, active=True, pos=None, children=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if pos:
        o["position"] = [rnd(pos[0]), rnd(pos[1])]
    o["components"] = components
    if children:
        o["children"] = children
    return o


def level_sim(level, count):
    """The scenario that loads the level in both gameplay scenes."""
    n = level.name
    towing = any("include" in o and "Trailer" in o.get("name", "") for o in level.objects)
    hitched = towing and getattr(level, "towing", False)
    lines = [
        f"# {n} loads in both gameplay scenes: the level object of its index alone is active, with",
        "# its vehicle in play, and the vehicle drives off the start. Written by tools/levelgen.",
    ]
    for scene, flags, key in (("GamePlay", (1, 0), "SelectedLevel"), ("EasyModePlay", (0, 1), "EasyModeLevel")):
        lines += [
            "",
            f"prefs set_int ChallangeMode {flags[0]}",
            f"prefs set_int EasyMode {flags[1]}",
            f"prefs set_int SelectedLevel {level.index}",
            f"prefs set_int EasyModeLevel {level.index}",
            f"load {scene}",
            "frames 2",
            f"expect /Levels/{n}.active == true",
        ]
        for other in (level.index - 1, level.index + 1):
            if 0 <= other < count:
                lines.append(f"expect /Levels/Level{other:02d}.active == false")
        lines += [
            "expect count.VehicleController == 1",
            f"expect RoadMapArrows@/Levels/{n}.arrowsList.count == {len(level.arrows)}",
        ]
        if towing:
            lines.append(f"expect Trailer.hitched == {'true' if hitched else 'false'}")
        lines += [
            "call GamePlayController.levelObjectives",
            f"expect GamePlayController.objectiveText.text == {json.dumps(level.objective)}",
            "call GamePlayController.objectivePanel_Off",
            "key up down",
            "advance 2",
            "expect VehicleController.speed > 7",
            "key up up",
            "expect errors.count == 0",
        ]
    return "\n".join(lines) + "\n"


def par_time(seconds):
    """A level's par time from the autopilot's: a fifth more, up to whole 5 seconds."""
    return int(5 * math.ceil(seconds * 1.2 / 5))


def drive_script(level, scene, flags):
    return "\n".join([f"prefs set_int ChallangeMode {flags[0]}", f"prefs set_int EasyMode {flags[1]}",
                      f"prefs set_int SelectedLevel {level.index}", f"prefs set_int EasyModeLevel {level.index}",
                      f"load {scene}", "frames 2", f"drive route {DRIVE_SECONDS}"])


def autopilot_sim(built):
    """The scenario that drives every level of both modes and holds each to the rules."""
    lines = ["# The autopilot drives every level of both modes from its start: each completes with no",
             f"# damage, at a mean speed of at least {MIN_KMH} km/h, within its par time, reversing only where",
             "# the task is to (backing into a bay). `drive route` prints its line for each",
             "# (docs/runner.md). Written by tools/levelgen."]
    for scene, flags in MODES:
        for level in built:
            lines += ["", drive_script(level, scene, flags), f"expect drive.level == {level.name}",
                      "expect drive.completed == true", "expect drive.damages == 0",
                      f"expect drive.reverses <= {level.reverses}", f"expect drive.speed >= {MIN_KMH}"]
            if level.par:
                lines.append(f"expect drive.time <= {level.par}")
            lines.append("expect errors.count == 0")
    return "\n".join(lines) + "\n"


def drive_all(haul, built):
    """Drives every level of both modes with the autopilot (`haul sim`, `drive route`); gives
    the times by level file name and the levels that broke a rule."""
    import re
    import subprocess
    import tempfile
    times, faults = {}, []
    line = re.compile(r"^drive: (\S+) (completed|not completed), ([\d.]+) s, (\d+) damages, (\d+) reverses, "
                      r"([\d.]+) km/h$", re.M)
    with tempfile.TemporaryDirectory() as tmp:
        for scene, flags in MODES:
            for level in built:
                script = os.path.join(tmp, "drive.sim")
                with open(script, "w", encoding="utf-8") as f:
                    f.write(drive_script(level, scene, flags) + "\n")
                run = subprocess.run([haul, "sim", "--data-dir", os.path.join(tmp, "data"), script],
                                     capture_output=True, text=True, timeout=600)
                m = line.search(run.stdout)
                if not m:
                    faults.append(f"{level.name} ({scene}): no drive line: {run.stdout[-300:]}{run.stderr[-300:]}")
                    continue
                print(f"{scene:12} {m.group(0)}")
                t, damages, reverses, kmh = float(m.group(3)), int(m.group(4)), int(m.group(5)), float(m.group(6))
                why = [w for w, bad in (("not completed", m.group(2) != "completed"), (f"{damages} damages", damages),
                                        (f"{reverses} reverses", reverses > level.reverses),
                                        (f"{kmh} km/h", kmh < MIN_KMH)) if bad]
                if why:
                    faults.append(f"{level.name} ({scene}): " + ", ".join(why))
                times.setdefault(f"level{level.index:02d}", t)
    return times, faults


def build_levels(levels, times):
    built = []
    for index, (objective, reward, music, next_vehicle, describe) in enumerate(levels.LEVELS):
        t = times.get(f"level{index:02d}")
        level = Level(index, objective, reward, music, next_vehicle, par_time(t) if t else 0)
        describe(level)
        level.check_clear_zones()
        built.append(level)
    return built


def outputs_of(built):
    outputs = {}
    for level in built:
        outputs[os.path.join(LEVEL_DIR, f"level{level.index:02d}.json")] = format_json(tidy(level.build())) + "\n"
        outputs[os.path.join(SIM_DIR, f"level{level.index:02d}.sim")] = level_sim(level, len(built))
    outputs[AUTOPILOT_SIM] = autopilot_sim(built)
    return outputs


def write(outputs):
    for path, text in outputs.items():
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def main():
    import levels
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed files instead of writing")
    ap.add_argument("--drive", metavar="HAUL", help="drive every level with HAUL's autopilot, refuse a level that "
                    "breaks a rule, and set the par times from the drives")
    args = ap.parse_args()
    os.makedirs(LEVEL_DIR, exist_ok=True)
    os.makedirs(SIM_DIR, exist_ok=True)
    times = json.load(open(DRIVE_TIMES, encoding="utf-8")) if os.path.exists(DRIVE_TIMES) else {}
    try:
        built = build_levels(levels, times)
    except ValueError as e:
        print(f"levelgen: {e}", file=sys.stderr)
        return 1
    outputs = outputs_of(built)
    count = len(built)
    if args.drive:
        write(outputs)  # the levels as they are now, to drive
        times, faults = drive_all(args.drive, built)
        if faults:
            print("levelgen: refused, the autopilot cannot drive them by the rules:\n  " + "\n  ".join(faults),
                  file=sys.stderr)
            return 1
        with open(DRIVE_TIMES, "w", encoding="utf-8") as f:
            f.write(json.dumps(dict(sorted(times.items())), indent=1) + "\n")
        write(outputs_of(build_levels(levels, times)))
        print(f"{count} levels driven and written")
        return 0
    stale = []
    for path, text in outputs.items():
        if args.check:
            old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
            if old != text:
                stale.append(path)
    if not args.check:
        write(outputs)
    if stale:
        print("out of date: " + ", ".join(os.path.relpath(p, ROOT) for p in stale))
        return 1
    print(f"{count} levels {'checked' if args.check else 'written'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
