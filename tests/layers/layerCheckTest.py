#!/usr/bin/env python3
"""The layer check names each upward include of a small tree that breaks the order on purpose."""
import pathlib
import subprocess
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
CHECK = HERE.parent.parent / "scripts" / "check-layers"


class LayerCheckTest(unittest.TestCase):
    def run_check(self, tree):
        return subprocess.run([sys.executable, str(CHECK), str(tree)], capture_output=True, text=True)

    def test_names_the_file_and_line_of_every_upward_include(self):
        result = self.run_check(HERE / "data" / "upward")
        self.assertEqual(result.returncode, 1)
        lines = result.stdout.splitlines()
        self.assertIn("model/network/gentity.cpp:3: includes model/run/simulation.h, a header of the higher layer "
                      "model/run (model/network may only include layers below it)", lines)
        self.assertIn("archive/arkivo.cpp:2: includes model/network/net.h: archive includes nothing of model",
                      lines)
        self.assertEqual(len([line for line in lines if ": includes " in line]), 2)

    def test_downward_and_unknown_includes_pass(self):
        result = self.run_check(HERE / "data" / "downward")
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
