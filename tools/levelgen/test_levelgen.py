#!/usr/bin/env python3
"""Checks of the generator's rules: a hazard in a corner's clear zone is refused, one beyond it
is not; corners are rounded to the turning circle with the walls following the bend; a
roundabout goes round its island; a bay to back into opens off the road; a kerbside trailer
stands nose out in an open recess."""
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelgen  # noqa: E402
import levels  # noqa: E402

RADIUS = levelgen.turn_radius(14)
# A right turn north then east at (0, 100): the bend runs from FIRST to LAST.
FIRST = 100 - RADIUS
LAST = FIRST + RADIUS * math.pi / 2


def level_with_a_turn():
    L = levelgen.Level(0, "test", 0, None, "")
    L.road([(0, 0), (0, 100), (100, 100)], width=14)
    return L


def walls(L):
    return [o for o in L.objects if o["name"] == "Wall"]


class ClearZones(unittest.TestCase):
    def test_a_hazard_where_a_truck_comes_out_of_a_turn_is_refused(self):
        for place in (levelgen.Level.oil_barrel, levelgen.Level.pedestrian):
            for station in (FIRST - levelgen.CLEAR_BEFORE, (FIRST + LAST) / 2, LAST + levelgen.CLEAR_AFTER):
                L = level_with_a_turn()
                place(L, station, 5.9)
                with self.assertRaisesRegex(ValueError, f"clear zone of the corner at station {(FIRST + LAST) / 2:.0f}"):
                    L.check_clear_zones()
        L = level_with_a_turn()
        L.prop(LAST + 10, -5, "Cone")
        with self.assertRaisesRegex(ValueError, f"Level00: the Cone at station {LAST + 10:.1f}"):
            L.check_clear_zones()

    def test_hazards_outside_the_zones_pass(self):
        L = level_with_a_turn()
        L.oil_barrel(FIRST - levelgen.CLEAR_BEFORE - 1, 5.9)
        L.prop(LAST + levelgen.CLEAR_AFTER + 1, -5, "Crate")
        L.check_clear_zones()

    def test_random_hazards_keep_out_of_the_zones(self):
        L = level_with_a_turn()
        L.hazards(props=6, peds=3, barrels=2)
        L.check_clear_zones()


class RoundedCorners(unittest.TestCase):
    def test_the_bend_is_an_arc_of_the_turning_circle_walled_along_it(self):
        L = level_with_a_turn()
        (first, last, degrees), = L.route.turns()
        self.assertAlmostEqual(first, FIRST)
        self.assertAlmostEqual(last, LAST)
        self.assertAlmostEqual(degrees, -90)
        # Round the corner's centre (16, 84): the inner wall at the radius less half the road,
        # the outer beyond it, nothing in between.
        centre, half = (RADIUS, 100 - RADIUS), 7 + levelgen.WALL / 2
        near = [math.hypot(w["pos"][0] - centre[0], w["pos"][1] - centre[1]) for w in walls(L)
                if w["pos"][0] < RADIUS and w["pos"][1] > 100 - RADIUS]
        self.assertTrue(near)
        for r in near:
            self.assertTrue(r < RADIUS - half + 0.1 or r > RADIUS + half - 0.3, r)
        self.assertTrue(any(r < RADIUS - half + 0.1 for r in near), "an inner wall along the bend")
        # The turns the camera and the autopilot follow: points along the bend, in order.
        bends = [o for o in L.objects if o["name"] == "Bend"]
        ranks = [o["components"][1]["rank"] for o in bends]
        self.assertEqual(ranks, sorted(ranks))
        self.assertGreaterEqual(len(bends), 7)

    def test_corners_too_close_and_bends_too_tight_are_refused(self):
        L = levelgen.Level(0, "test", 0, None, "")
        with self.assertRaisesRegex(ValueError, "too short for its corners"):
            L.road([(0, 0), (0, 100), (20, 100), (20, 200)], width=14)
        with self.assertRaisesRegex(ValueError, "too tight"):
            L.path([("line", 50), ("arc", 8, 90), ("line", 50)], width=14)


class Shapes(unittest.TestCase):
    def test_a_roundabout_goes_round_its_island_and_out_the_way_asked(self):
        for exit_degrees in (-90, 0, 90):
            L = levelgen.Level(0, "test", 0, None, "")
            L.path([("line", 60), *levels.roundabout(exit_degrees), ("line", 60)], width=14)
            d = L.route.end_dir
            self.assertAlmostEqual(math.degrees(math.atan2(-d[0], d[1])), exit_degrees, places=6)
            island = [o for o in L.objects if o["name"] == "Island"]
            self.assertEqual(len(island), 1)
            (cx, cy), (r, _) = island[0]["pos"], island[0]["components"][0]["size"]
            ring = [p for p in L.route.pieces if p.get("ring")][0]
            for k in range(11):
                q = L.route.frame(ring["station"] + ring["length"] * k / 10)[0]
                self.assertAlmostEqual(math.hypot(q[0] - cx, q[1] - cy), ring["radius"], places=6)
            self.assertLess(r / 2, ring["radius"] - 7)
            self.assertEqual(len(L.route.turns()), 1, "one turn, with one arrow")

    def test_a_bay_opens_off_the_road_behind_the_last_bend(self):
        L = levelgen.Level(0, "test", 0, None, "")
        L.road([(0, 0), (0, 100)], width=14, then=[("arc", 18, 45), ("line", 26)])
        L.bay("Terminal")
        finish = [o for o in L.objects if o["name"] == "Terminal"][0]
        self.assertEqual(finish["tag"], "LevelComplete")
        self.assertEqual(L.reverses, 1)
        # The bay lies behind the pull-up point, off the road to the right of the way in.
        self.assertGreater(finish["pos"][0], 7)
        self.assertLess(finish["pos"][1], 100)
        pull = [o for o in L.objects if o["name"] == "PullUp"][0]
        back = (finish["pos"][0] - pull["pos"][0], finish["pos"][1] - pull["pos"][1])
        d = L.route.end_dir
        self.assertLess((back[0] * d[0] + back[1] * d[1]) / math.hypot(*back), -0.99, "straight back")
        # No wall stands on the line between them; the bay's far end is walled.
        for w in walls(L):
            rel = (w["pos"][0] - pull["pos"][0], w["pos"][1] - pull["pos"][1])
            along = (rel[0] * back[0] + rel[1] * back[1]) / math.hypot(*back)
            across = abs(rel[0] * back[1] - rel[1] * back[0]) / math.hypot(*back)
            if 0 < along < math.hypot(*back) and across < 2:
                self.fail(f"a wall at {w['pos']} blocks the way into the bay")
        self.assertTrue(any(math.hypot(w["pos"][0] - finish["pos"][0], w["pos"][1] - finish["pos"][1]) < 2
                            for w in walls(L)))
        for o in L.objects:
            if o.get("name") in ("Building", "Tree"):
                self.assertGreater(math.hypot(o["pos"][0] - finish["pos"][0], o["pos"][1] - finish["pos"][1]), 8,
                                   f"a {o['name']} over the bay")

    def test_a_kerbside_trailer_stands_nose_out_in_an_open_recess(self):
        L = levelgen.Level(0, "test", 0, None, "")
        L.road([(0, 0), (0, 200)], width=18)
        L.kerbside_trailer(100, 3)
        self.assertEqual(L.reverses, 0, "hitched driving past")
        trailer = [o for o in L.objects if o.get("name") == "Trailer"][0]
        self.assertAlmostEqual(trailer["angle"], 70)
        # Its pin where it was asked for: 3 right of the centre line at station 100.
        a = math.radians(trailer["angle"])
        pin = (trailer["pos"][0] - math.sin(a) * levelgen.PIN_AHEAD, trailer["pos"][1] + math.cos(a) * levelgen.PIN_AHEAD)
        self.assertAlmostEqual(pin[0], 3)
        self.assertAlmostEqual(pin[1], 100)
        # No wall or building between the road and the trailer, whose far end the recess holds.
        for o in L.objects:
            if o.get("name") in ("Wall", "Building", "Tree") and 7 < o["pos"][0] < 16 and 87 < o["pos"][1] < 104:
                self.fail(f"a {o['name']} at {o['pos']} in the recess")
        self.assertTrue(any(o["name"] == "Wall" and abs(o["pos"][0] - 16.5) < 0.01 for o in walls(L)), "its back wall")


if __name__ == "__main__":
    unittest.main()
