#!/usr/bin/env python3
"""Checks of the generator's rules: a hazard in a corner's clear zone is refused, one beyond it
is not, and the inside corner of a turn is cut back with road laid over the cut."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelgen  # noqa: E402


def level_with_a_turn():
    L = levelgen.Level(0, "test", 0, None, "")
    L.road([(0, 0), (0, 100), (100, 100)], width=14)  # a right turn at station 100
    return L


class ClearZones(unittest.TestCase):
    def test_a_hazard_where_a_truck_comes_out_of_a_turn_is_refused(self):
        for place in (levelgen.Level.oil_barrel, levelgen.Level.pedestrian):
            for station in (100 - levelgen.CLEAR_BEFORE, 101, 100 + levelgen.CLEAR_AFTER):
                L = level_with_a_turn()
                place(L, station, 5.9)
                with self.assertRaisesRegex(ValueError, "clear zone of the corner at station 100"):
                    L.check_clear_zones()
        L = level_with_a_turn()
        L.prop(120, -5, "Cone")
        with self.assertRaisesRegex(ValueError, "Level00: the Cone at station 120.0"):
            L.check_clear_zones()

    def test_hazards_outside_the_zones_pass(self):
        L = level_with_a_turn()
        L.oil_barrel(100 - levelgen.CLEAR_BEFORE - 1, 5.9)
        L.prop(100 + levelgen.CLEAR_AFTER + 1, -5, "Crate")
        L.check_clear_zones()

    def test_random_hazards_keep_out_of_the_zones(self):
        L = level_with_a_turn()
        L.hazards(props=6, peds=3, barrels=2)
        L.check_clear_zones()


class CutCorners(unittest.TestCase):
    def test_the_inside_corner_is_cut_and_paved(self):
        L = level_with_a_turn()
        kerbs = [o for o in L.objects if o["name"].startswith("Kerb")]
        self.assertEqual(len(kerbs), 1)
        x, y = kerbs[0]["pos"]
        # Inside a right turn north then east: the corner at (7.5, 92.5) cut back 5 both ways.
        self.assertAlmostEqual(x, 7.5 + levelgen.CORNER_CUT / 4)
        self.assertAlmostEqual(y, 92.5 - levelgen.CORNER_CUT / 4)
        walls = [o for o in L.objects if o["name"] == "Wall"]
        diagonal = [w for w in walls if abs(abs(w["angle"]) % 90 - 45) < 1e-6]
        self.assertEqual(len(diagonal), 1, "one wall across the cut")


if __name__ == "__main__":
    unittest.main()
