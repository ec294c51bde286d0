"""The designer's report on a small run: its database against what each session wrote, its page and
plots, a forced A/B case in its own arm, and the refusals that leave nothing behind."""

import json
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BINARY = os.environ.get("QUORVEL_BINARY", str(ROOT / "build" / "release" / "src" / "quorvel"))
TOOL = [sys.executable, str(ROOT / "scripts" / "balance.py"), "--binary", BINARY]


def balance(*args):
    return subprocess.run(TOOL + [str(a) for a in args], capture_output=True, text=True, timeout=600)


def analytics_counts(folder):
    out = subprocess.run([BINARY, "analytics", str(folder)], capture_output=True, text=True, check=True).stdout
    return {m[1]: int(m[2]) for m in re.finditer(r"^\s+(\S+)\s+(\d+)$", out, re.M)}


class BalanceReport(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="balance-test-")
        cls.dir = Path(cls.tmp.name)
        cls.plain = cls.dir / "plain"
        cls.plain_run = balance("--levels", 3, "--seeds", "1-2", "--jobs", 2, cls.plain)
        # Two arms that differ only in the bonus level's countdown; the fourth level of these seeds is the
        # first bonus level.
        cls.doc = cls.dir / "bonus.json"
        cls.doc.write_text(json.dumps({
            "ABtests": {"shortBonus": {"panel_size": 50, "bonusTime": 10},
                        "longBonus": {"panel_size": 50, "bonusTime": 40}},
            "DefaultValue": {"InABTestsFilter": 99, "bonusTime": 30}}))
        cls.ab = cls.dir / "ab"
        cls.ab_run = balance("--levels", 4, "--seeds", "1-2", "--jobs", 4, "--config", cls.doc, cls.ab)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_the_database_holds_every_event_each_session_wrote(self):
        self.assertEqual(self.plain_run.returncode, 0, self.plain_run.stderr)
        db = sqlite3.connect(self.plain / "events.sqlite")
        sessions = db.execute("SELECT id, seed, folder FROM sessions ORDER BY seed").fetchall()
        self.assertEqual([s[1] for s in sessions], [1, 2])
        for sid, seed, folder in sessions:
            want = analytics_counts(self.plain / folder / "data")
            got = dict(db.execute("SELECT name, COUNT(*) FROM events WHERE session_id=? GROUP BY name", (sid,)))
            self.assertEqual(got, want, f"seed {seed}")
            self.assertGreater(sum(want.values()), 0)

    def test_each_level_row_is_the_bot_line_it_came_from(self):
        db = sqlite3.connect(self.plain / "events.sqlite")
        for sid, folder in db.execute("SELECT id, folder FROM sessions"):
            lines = [l for l in (self.plain / folder / "bot.txt").read_text().splitlines()
                     if re.match(r"^\w+ level \d+ objects", l)]
            rows = db.execute("SELECT mode, number, objects, boxes, seconds, coins, line FROM levels "
                              "WHERE session_id=? ORDER BY position", (sid,)).fetchall()
            self.assertEqual(len(rows), 3)
            self.assertEqual([r[6] for r in rows], lines)
            for (mode, number, objects, boxes, seconds, coins, line) in rows:
                self.assertIn(f"{mode} level {number} objects {objects} boxes {boxes} seconds {seconds:.1f}", line)
                self.assertIn(f" coins {coins}", line)
            # The first level of a new player pours 6 objects into 2 boxes.
            self.assertEqual(rows[0][:4], ("main", 1, 6, 2))

    def test_the_page_references_every_plot_and_says_what_the_bot_is(self):
        page = (self.plain / "index.html").read_text()
        plots = sorted(p.name for p in self.plain.glob("*.png"))
        self.assertGreaterEqual(len(plots), 5)
        for name in plots:
            self.assertIn(f'src="{name}"', page)
        for ref in re.findall(r'src="([^"]+)"', page):
            self.assertTrue((self.plain / ref).is_file(), ref)
        self.assertIn("lower bound", page)
        self.assertIn("Shop prices", page)

    def test_a_forced_case_plays_its_own_value_in_its_arm(self):
        self.assertEqual(self.ab_run.returncode, 0, self.ab_run.stderr)
        db = sqlite3.connect(self.ab / "events.sqlite")
        arms = [a for (a,) in db.execute("SELECT DISTINCT arm FROM sessions ORDER BY id")]
        self.assertEqual(arms, ["shortBonus", "longBonus"])
        for sid, arm, folder in db.execute("SELECT id, arm, folder FROM sessions"):
            log = (self.ab / folder / "data" / "quorvel.log").read_text(errors="replace")
            self.assertIn(f"Case : {arm}", log)
        bonus = dict(db.execute(
            "SELECT s.arm, MAX(l.seconds) FROM levels l JOIN sessions s ON s.id = l.session_id "
            "WHERE l.mode = 'bonus' GROUP BY s.arm"))
        self.assertEqual(set(bonus), {"shortBonus", "longBonus"}, "each arm played a bonus level")
        # A bonus level lasts its countdown: 30 game seconds more in the long arm.
        self.assertGreater(bonus["longBonus"] - bonus["shortBonus"], 20)
        page = (self.ab / "index.html").read_text()
        self.assertIn("Arms side by side", page)
        self.assertIn("longBonus − shortBonus", page)

    def test_bad_input_is_refused_in_one_line_and_writes_nothing(self):
        unreadable = self.dir / "broken.json"
        unreadable.write_text("{not json")
        cases = [
            (["--seeds", "5-3"], "empty"),
            (["--config", unreadable], "cannot be read"),
            (["--config", self.dir / "missing.json"], "cannot be read"),
            (["--config", self.doc, "--case", "noSuchCase"], "no case named"),
        ]
        for args, says in cases:
            out = self.dir / "refused"
            r = balance(*args, out)
            self.assertEqual(r.returncode, 2, args)
            self.assertEqual(len(r.stderr.strip().splitlines()), 1, r.stderr)
            self.assertIn(says, r.stderr)
            self.assertFalse(out.exists(), args)
            self.assertEqual([p for p in self.dir.iterdir() if p.name.startswith(".refused")], [])


if __name__ == "__main__":
    unittest.main()
