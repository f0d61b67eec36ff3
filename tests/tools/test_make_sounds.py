"""Checks the sound clip generator (tools/make_sounds.py).

Run from the repository root:  python3 -m unittest discover -s tests/tools
"""

import math
import os
import struct
import sys
import tempfile
import unittest
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools"))
import make_sounds  # noqa: E402

EXPECTED = [
    "ButtonClick", "PopupArrive", "PopupDepart", "SmallParticle", "BigParticle",
    "IceMelting", "LiquidSuck", "RendgenSound", "LaserSound", "SpraySound",
    "BandageSound", "PowderSound", "PressurePumpSound", "DryerSound", "FillingSound",
    "StetoscopeSound", "BoneMatchedSound", "WoundStichedSound", "SmallClockSound",
    "CharacterSelected", "CameraSound", "CremeSound", "SpongeSound", "GlassSound",
    "SnowShowelSound", "IceHammerSound", "ElectroshockSound", "ThermometerSound",
    "BlanketSound", "ScissorsSound", "DressingSound", "SyrupSound",
    "FruitInBlenderSound", "WrongFruitBlenderedSound", "CharacterUnlockedSound", "Music",
]
LOOPS = {"IceMelting", "LaserSound", "DryerSound", "Music"}


def read(path):
    with wave.open(path, "rb") as w:
        params = (w.getnchannels(), w.getsampwidth(), w.getframerate())
        n = w.getnframes()
        data = w.readframes(n)
    return params, list(struct.unpack("<%dh" % n, data))


class MakeSoundsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        make_sounds.main(["--out", cls.tmp.name, "--quiet"])

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.tmp.name, name + ".wav")

    def test_every_sound_is_made(self):
        self.assertEqual(sorted(make_sounds.SOUNDS), sorted(EXPECTED))
        self.assertEqual(sorted(f for f in os.listdir(self.tmp.name)),
                         sorted(name + ".wav" for name in EXPECTED))

    def test_format_length_and_level(self):
        total = 0
        for name in EXPECTED:
            with self.subTest(name=name):
                params, x = read(self.path(name))
                self.assertEqual(params, (1, 2, 22050))
                seconds = len(x) / 22050.0
                if name == "Music":
                    self.assertTrue(8.0 <= seconds <= 12.0, seconds)
                else:
                    self.assertTrue(0.15 <= seconds <= 1.5, seconds)
                peak_db = 20.0 * math.log10(max(abs(v) for v in x) / 32768.0)
                self.assertAlmostEqual(peak_db, -3.0, delta=0.3)
                total += os.path.getsize(self.path(name))
        self.assertLess(total, 3 * 1024 * 1024)

    def test_one_shots_start_and_end_in_silence(self):
        for name in EXPECTED:
            if name in LOOPS:
                continue
            with self.subTest(name=name):
                _, x = read(self.path(name))
                self.assertEqual(x[0], 0)
                self.assertEqual(x[-1], 0)
                self.assertLess(max(abs(v) for v in x[:20]), 3000)
                self.assertLess(max(abs(v) for v in x[-20:]), 3000)

    def test_loops_join_without_a_click(self):
        for name in LOOPS:
            with self.subTest(name=name):
                _, x = read(self.path(name))
                self.assertLess(abs(x[0]), 600)
                curv = sorted(abs(x[i + 1] - 2 * x[i] + x[i - 1]) for i in range(1, len(x) - 1))
                typical = curv[int(0.99 * len(curv))] + 50
                seam = max(abs(x[0] - 2 * x[-1] + x[-2]), abs(x[1] - 2 * x[0] + x[-1]))
                self.assertLessEqual(seam, typical)

    def test_output_is_deterministic(self):
        with tempfile.TemporaryDirectory() as other:
            names = ["SpraySound", "IceMelting", "BigParticle"]
            make_sounds.main(["--out", other, "--quiet", "--only"] + names)
            for name in names:
                with open(self.path(name), "rb") as a, open(os.path.join(other, name + ".wav"), "rb") as b:
                    self.assertEqual(a.read(), b.read(), name)


if __name__ == "__main__":
    unittest.main()
