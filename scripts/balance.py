"""A designer's report: the bot plays the game over many seeds (and every case of an A/B document), and
what it met goes into one SQLite database and one static page of tables and plots.

Driven by scripts/balance; it runs the real binary and reads only what that writes: the bot's lines on
standard output and the analytics file in each session's data folder."""

import argparse
import concurrent.futures
import html
import http.server
import json
import math
import os
import re
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
KINDS = ("main", "bonus", "juice", "findone")
# A bot that stops finding moves would otherwise hold its worker for good; a level takes a few minutes of
# game time at most, so this leaves a wide margin.
GAME_SECONDS_PER_LEVEL = 900

LEVEL_LINE = re.compile(
    r"^(?P<mode>\w+) level (?P<number>\d+) objects (?P<objects>\d+) boxes (?P<boxes>\d+) "
    r"seconds (?P<seconds>[\d.]+)(?P<rest>.*)$")
POWER_UP_LINE = re.compile(r"^power-up (?P<what>.+?) in (?P<mode>\w+) level (?P<number>\d+) at (?P<at>[\d.]+) s")
REWARD_LINE = re.compile(r"^flying reward (?P<what>\S+) in (?P<mode>\w+) level (?P<number>\d+) at (?P<at>[\d.]+) s")
CHEST_LINE = re.compile(r"^chest opened after (?P<mode>\w+) level (?P<number>\d+)")


class Refusal(Exception):
    """Bad input: said in one line, nothing written."""


def fail(message):
    raise Refusal(message)


# ---------------------------------------------------------------------------------------------------------
# Input


def parse_seeds(text):
    m = re.fullmatch(r"(\d+)(?:-(\d+))?", text.strip())
    if not m:
        fail(f"--seeds takes A-B or one seed, not {text!r}")
    first, last = int(m.group(1)), int(m.group(2) or m.group(1))
    if last < first:
        fail(f"the seed range {text} is empty")
    return list(range(first, last + 1))


def read_document(path, forced_cases):
    try:
        doc = json.loads(Path(path).read_text(encoding="utf-8"))
    except (OSError, UnicodeDecodeError, json.JSONDecodeError) as e:
        fail(f"{path} cannot be read as a configuration document: {e}")
    cases = doc.get("ABtests") if isinstance(doc, dict) else None
    if not isinstance(cases, dict) or not cases:
        fail(f"{path} holds no A/B cases (an \"ABtests\" object with one member per case)")
    for name in forced_cases:
        if name not in cases:
            fail(f"{path} has no case named {name!r} (it has {', '.join(cases)})")
    return doc, list(forced_cases or cases)


class DocumentServer:
    """Serves one document on 127.0.0.1, as the game fetches its configuration over HTTP."""

    def __init__(self, body):
        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/config.json"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# ---------------------------------------------------------------------------------------------------------
# Sessions


def run_session(binary, arm, seed, levels, folder, url):
    folder.mkdir(parents=True)
    data = folder / "data"
    cmd = [str(binary), "--headless", "--fast", "--autoplay", "--levels", str(levels), "--seed", str(seed),
           "--data-dir", str(data), "--seconds", str(levels * GAME_SECONDS_PER_LEVEL), "--no-recording"]
    if url:
        cmd += ["--config-url", url, "--config-case", arm]
    start = time.monotonic()
    with open(folder / "bot.txt", "wb") as out, open(folder / "stderr.txt", "wb") as err:
        status = subprocess.run(cmd, stdout=out, stderr=err, stdin=subprocess.DEVNULL).returncode
    return {"arm": arm, "seed": seed, "status": status, "wall": time.monotonic() - start, "folder": folder}


def run_all(binary, arms, seeds, levels, jobs, work, url):
    plan = [(arm, seed) for arm in arms for seed in seeds]
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(run_session, binary, arm, seed, levels, work / "sessions" / arm / f"seed-{seed}",
                               url) for arm, seed in plan]
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            r = future.result()
            played = sum(1 for line in (r["folder"] / "bot.txt").read_text(errors="replace").splitlines()
                         if LEVEL_LINE.match(line))
            note = "" if r["status"] == 0 else f", exit status {r['status']}"
            print(f"balance: {r['arm']} seed {r['seed']}: {played} levels in {r['wall']:.1f} s{note} "
                  f"({done}/{len(plan)})", flush=True)
            results.append(r)
    results.sort(key=lambda r: (arms.index(r["arm"]), r["seed"]))
    return results


# ---------------------------------------------------------------------------------------------------------
# The database


SCHEMA = """
CREATE TABLE sessions (
  id INTEGER PRIMARY KEY, arm TEXT NOT NULL, seed INTEGER NOT NULL, levels_asked INTEGER NOT NULL,
  levels_played INTEGER NOT NULL, exit_status INTEGER NOT NULL, wall_seconds REAL NOT NULL,
  game_seconds REAL NOT NULL, folder TEXT NOT NULL);
CREATE TABLE levels (
  session_id INTEGER NOT NULL REFERENCES sessions(id), position INTEGER NOT NULL, mode TEXT NOT NULL,
  number INTEGER NOT NULL, objects INTEGER NOT NULL, boxes INTEGER NOT NULL, seconds REAL NOT NULL,
  coins INTEGER, failed INTEGER NOT NULL, money_at_start INTEGER, keys_at_start INTEGER,
  started REAL, ended REAL, money_after INTEGER, chests_after INTEGER NOT NULL,
  power_ups INTEGER NOT NULL, flying_rewards INTEGER NOT NULL, rewarded_ads INTEGER NOT NULL,
  interstitials INTEGER NOT NULL, line TEXT NOT NULL, PRIMARY KEY (session_id, position));
CREATE TABLE bot_lines (
  session_id INTEGER NOT NULL REFERENCES sessions(id), seq INTEGER NOT NULL, kind TEXT NOT NULL,
  what TEXT, level_position INTEGER, at_seconds REAL, line TEXT NOT NULL, PRIMARY KEY (session_id, seq));
CREATE TABLE events (
  session_id INTEGER NOT NULL REFERENCES sessions(id), seq INTEGER NOT NULL, time TEXT, name TEXT NOT NULL,
  params TEXT NOT NULL, game_time REAL, level_position INTEGER, PRIMARY KEY (session_id, seq));
CREATE INDEX events_by_name ON events(name);
"""


def field(rest, name, cast=int):
    m = re.search(rf"\b{name} (-?[\d.]+)", rest)
    return cast(m.group(1)) if m else None


def read_events(folder):
    """Every whole line of the session's analytics file; a line that is not an event is passed over."""
    path = folder / "data" / "analytics.jsonl"
    if not path.exists():
        return []
    events = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            try:
                e = json.loads(line)
            except json.JSONDecodeError:
                continue
            if isinstance(e, dict) and isinstance(e.get("name"), str):
                events.append(e)
    return events


def load_session(db, sid, r, levels_asked):
    lines = (r["folder"] / "bot.txt").read_text(errors="replace").splitlines()
    levels, extras = [], []
    for line in lines:
        m = LEVEL_LINE.match(line)
        if m:
            rest = m["rest"]
            levels.append({
                "mode": m["mode"], "number": int(m["number"]), "objects": int(m["objects"]),
                "boxes": int(m["boxes"]), "seconds": float(m["seconds"]), "coins": field(rest, "coins"),
                "failed": 1 if re.search(r"\bfailed\b", rest) else 0, "money": field(rest, "money"),
                "keys": field(rest, "keys"), "ended": field(rest, "ended", float), "line": line})
            continue
        for kind, pattern in (("power-up", POWER_UP_LINE), ("flying reward", REWARD_LINE), ("chest", CHEST_LINE)):
            m = pattern.match(line)
            if m:
                extras.append((kind, m.groupdict().get("what"), len(levels), m.groupdict().get("at"), line))
                break
    for lv in levels:
        lv["started"] = lv["ended"] - lv["seconds"] if lv["ended"] is not None else None
    # A level's money after is what the player held when the next one began.
    for i, lv in enumerate(levels):
        lv["money_after"] = levels[i + 1]["money"] if i + 1 < len(levels) else None

    events = read_events(r["folder"])

    def level_of(game_time):
        # A level owns what happens from its start until the next one starts: its play, then its payout
        # panel, the ads shown there and its chest.
        if game_time is None or not levels:
            return None
        owner = 0
        for i, lv in enumerate(levels):
            if lv["started"] is not None and lv["started"] <= game_time + 1e-6:
                owner = i
        return owner

    # Chests and rewards taken on a level's panel are said after its line; they count for that level.
    counts = [{"chests": 0, "power_ups": 0, "flying": 0, "rewarded": 0, "interstitials": 0} for _ in levels]
    for kind, _, after, _, _ in extras:
        if kind == "chest" and after > 0:
            counts[after - 1]["chests"] += 1
        elif kind in ("power-up", "flying reward") and after < len(levels):
            counts[after]["power_ups" if kind == "power-up" else "flying"] += 1
    event_rows = []
    for seq, e in enumerate(events):
        gt = e.get("gameTime")
        gt = float(gt) if isinstance(gt, (int, float)) else None
        at = level_of(gt)
        event_rows.append((sid, seq, e.get("time"), e["name"], json.dumps(e.get("params", {}), ensure_ascii=False),
                           gt, None if at is None else at + 1))
        if at is not None:
            if e["name"] == "Interstitial_Shown":
                counts[at]["interstitials"] += 1
            elif e["name"].startswith("RV_"):
                counts[at]["rewarded"] += 1

    game_seconds = max([lv["ended"] or 0 for lv in levels] + [max((row[5] or 0) for row in event_rows)
                                                               if event_rows else 0])
    db.execute("INSERT INTO sessions VALUES (?,?,?,?,?,?,?,?,?)",
               (sid, r["arm"], r["seed"], levels_asked, len(levels), r["status"], r["wall"], game_seconds,
                str(r["folder"].relative_to(r["folder"].parents[2]))))
    for i, (lv, c) in enumerate(zip(levels, counts)):
        db.execute("INSERT INTO levels VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                   (sid, i + 1, lv["mode"], lv["number"], lv["objects"], lv["boxes"], lv["seconds"], lv["coins"],
                    lv["failed"], lv["money"], lv["keys"], lv["started"], lv["ended"], lv["money_after"],
                    c["chests"], c["power_ups"], c["flying"], c["rewarded"], c["interstitials"], lv["line"]))
    for seq, (kind, what, after, at, line) in enumerate(extras):
        position = after if kind == "chest" else after + 1
        db.execute("INSERT INTO bot_lines VALUES (?,?,?,?,?,?,?)",
                   (sid, seq, kind, what, position if position <= len(levels) else None,
                    float(at) if at else None, line))
    db.executemany("INSERT INTO events VALUES (?,?,?,?,?,?,?)", event_rows)


def build_database(path, results, levels_asked):
    db = sqlite3.connect(path)
    db.executescript(SCHEMA)
    for sid, r in enumerate(results, 1):
        load_session(db, sid, r, levels_asked)
    db.commit()
    return db


# ---------------------------------------------------------------------------------------------------------
# Measures


def quantile(values, q):
    values = sorted(values)
    if not values:
        return None
    pos = (len(values) - 1) * q
    lo, hi = math.floor(pos), math.ceil(pos)
    return values[lo] + (values[hi] - values[lo]) * (pos - lo)


def median(values):
    return quantile(values, 0.5)


class Arm:
    def __init__(self, db, name):
        self.name = name
        self.sessions = [row[0] for row in db.execute("SELECT id FROM sessions WHERE arm=? ORDER BY seed", (name,))]
        q = ",".join("?" * len(self.sessions))
        self.levels = [dict(zip([d[0] for d in cur.description], row)) for cur in
                       [db.execute(f"SELECT * FROM levels WHERE session_id IN ({q}) ORDER BY session_id, position",
                                   self.sessions)] for row in cur]
        self.game_seconds = sum(row[0] for row in db.execute(
            f"SELECT game_seconds FROM sessions WHERE id IN ({q})", self.sessions))
        self.positions = sorted({lv["position"] for lv in self.levels})

    def at(self, position):
        return [lv for lv in self.levels if lv["position"] == position]

    def per_ten_minutes(self, key):
        minutes = self.game_seconds / 60
        return sum(lv[key] for lv in self.levels) / minutes * 10 if minutes > 0 else 0

    def kind_medians(self):
        return {k: median([lv["seconds"] for lv in self.levels if lv["mode"] == k and not lv["failed"]])
                for k in KINDS}

    def afford(self, price):
        """Per seed, the first level after which the player held the price; the median over seeds."""
        firsts = []
        for sid in self.sessions:
            mine = [lv for lv in self.levels if lv["session_id"] == sid]
            first = next((lv["position"] for lv in mine if lv["money_after"] is not None and lv["money_after"] >= price),
                         None)
            firsts.append(first)
        reached = [f for f in firsts if f is not None]
        return median(reached) if len(reached) * 2 > len(firsts) else None, len(reached), len(firsts)


def fmt(value, digits=1):
    if value is None:
        return "–"
    if isinstance(value, float) and not value.is_integer():
        return f"{value:,.{digits}f}".replace(",", " ")
    return f"{int(value):,}".replace(",", " ")


def sequence(levels):
    counts = {}
    for lv in levels:
        counts[lv["mode"]] = counts.get(lv["mode"], 0) + 1
    return ", ".join(f"{k} ×{n}" if len(counts) > 1 else k for k, n in sorted(counts.items(), key=lambda kv: -kv[1]))


# ---------------------------------------------------------------------------------------------------------
# Plots and the page


def plots(arms, out):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    files = []

    def band_plot(name, title, ylabel, key, scale=1.0):
        fig, ax = plt.subplots(figsize=(8, 3.6), dpi=110)
        for arm in arms:
            xs, mid, lo, hi = [], [], [], []
            for p in arm.positions:
                vals = [lv[key] * scale for lv in arm.at(p) if lv[key] is not None]
                if not vals:
                    continue
                xs.append(p)
                mid.append(median(vals))
                lo.append(quantile(vals, 0.1))
                hi.append(quantile(vals, 0.9))
            line, = ax.plot(xs, mid, marker="o", markersize=3, label=f"{arm.name} (median)")
            ax.fill_between(xs, lo, hi, alpha=0.2, color=line.get_color(), label=f"{arm.name} 10–90 %")
        ax.set_title(title)
        ax.set_xlabel("level played (1 = the first of the session)")
        ax.set_ylabel(ylabel)
        ax.grid(alpha=0.3)
        ax.legend(fontsize=7)
        fig.tight_layout()
        fig.savefig(out / name)
        plt.close(fig)
        files.append((name, title))

    band_plot("duration.png", "Level duration", "game seconds", "seconds")
    band_plot("coins.png", "Coins earned per level", "coins", "coins")
    band_plot("balance.png", "Running balance after each level", "coins held", "money_after")
    band_plot("objects.png", "Objects poured per level", "objects", "objects")

    def stacked_bars(name, title, caption, ylabel, lower, upper, hatch):
        """Per level played, the mean over seeds of `lower` with `upper` stacked on it, one bar per arm."""
        fig, ax = plt.subplots(figsize=(8, 3.6), dpi=110)
        width = 0.8 / max(1, len(arms))
        for i, arm in enumerate(arms):
            xs = [p + (i - (len(arms) - 1) / 2) * width for p in arm.positions]
            low = [statistics.mean([lv[lower[0]] for lv in arm.at(p)]) for p in arm.positions]
            high = [statistics.mean([lv[upper[0]] for lv in arm.at(p)]) for p in arm.positions]
            ax.bar(xs, low, width, label=f"{arm.name}: {lower[1]}")
            ax.bar(xs, high, width, bottom=low, label=f"{arm.name}: {upper[1]}", hatch=hatch, alpha=0.7)
        ax.set_title(title)
        ax.set_xlabel("level played")
        if ylabel:
            ax.set_ylabel(ylabel)
        ax.grid(alpha=0.3, axis="y")
        ax.legend(fontsize=7)
        fig.tight_layout()
        fig.savefig(out / name)
        plt.close(fig)
        files.append((name, caption))

    stacked_bars("ads.png", "Ads shown per level (mean over seeds)", "Ads shown per level", "ads",
                 ("rewarded_ads", "rewarded"), ("interstitials", "full-screen"), "//")
    stacked_bars("powerups.png", "Power-ups and flying rewards taken per level (mean over seeds)",
                 "Power-ups and flying rewards per level", None, ("power_ups", "power-ups"),
                 ("flying_rewards", "flying rewards"), "..")
    return files


def prices():
    try:
        doc = json.loads((ROOT / "assets" / "themes.json").read_text(encoding="utf-8"))
        themes = [(f"theme {t.get('name', i)}", int(t.get("price", 0))) for i, t in enumerate(doc["themes"])]
        vips = [(f"VIP object {i + 1}", int(p)) for i, p in enumerate(doc.get("VIPPrices", []))]
        return [t for t in themes if t[1] > 0] + vips
    except (OSError, KeyError, ValueError, TypeError):
        return []


def table(head, rows, cls=""):
    out = [f'<table class="{cls}"><tr>' + "".join(f"<th>{html.escape(h)}</th>" for h in head) + "</tr>"]
    for row in rows:
        out.append("<tr>" + "".join(f"<td>{html.escape(str(c))}</td>" for c in row) + "</tr>")
    out.append("</table>")
    return "\n".join(out)


def arm_section(arm):
    rows = []
    for p in arm.positions:
        lvs = arm.at(p)
        secs = [lv["seconds"] for lv in lvs]
        rows.append([
            p, sequence(lvs), ", ".join(sorted({str(lv["number"]) for lv in lvs}, key=int)),
            fmt(median(secs)), f"{fmt(quantile(secs, 0.1))}–{fmt(quantile(secs, 0.9))}",
            fmt(median([lv["objects"] for lv in lvs])),
            fmt(median([lv["coins"] for lv in lvs if lv["coins"] is not None])),
            fmt(median([lv["money_after"] for lv in lvs if lv["money_after"] is not None])),
            fmt(median([lv["keys_at_start"] for lv in lvs if lv["keys_at_start"] is not None])),
            fmt(statistics.mean([lv["chests_after"] for lv in lvs]), 2),
            fmt(statistics.mean([lv["power_ups"] for lv in lvs]), 2),
            fmt(statistics.mean([lv["flying_rewards"] for lv in lvs]), 2),
            fmt(statistics.mean([lv["interstitials"] for lv in lvs]), 2),
            fmt(statistics.mean([lv["rewarded_ads"] for lv in lvs]), 2),
            sum(lv["failed"] for lv in lvs)])
    per_level = table(["level", "kind", "number", "duration s (median)", "10–90 %", "objects", "coins earned",
                       "balance after", "keys held at start", "chests opened", "power-ups", "flying rewards",
                       "full-screen ads", "rewarded ads", "failed"], rows)
    afford_rows = []
    for name, price in prices():
        level, reached, total = arm.afford(price)
        afford_rows.append([name, fmt(price), fmt(level) if level is not None else "not within the run",
                            f"{reached} of {total}"])
    afford = table(["item", "price", "levels to afford it (median)", "seeds that reached it"], afford_rows)
    medians = arm.kind_medians()
    slow = sorted((lv for lv in arm.levels if medians.get(lv["mode"]) and not lv["failed"]),
                  key=lambda lv: -lv["seconds"] / medians[lv["mode"]])[:10]
    slow_rows = [[lv["position"], f"{lv['mode']} {lv['number']}", f"seed session {lv['session_id']}",
                  fmt(lv["seconds"]), fmt(medians[lv["mode"]]), f"{lv['seconds'] / medians[lv['mode']]:.2f}×"]
                 for lv in slow]
    slowest = table(["level", "kind and number", "session", "seconds", "median of its kind", "ratio"], slow_rows)
    kind_rows = []
    for k in KINDS:
        mine = [lv for lv in arm.levels if lv["mode"] == k]
        if mine:
            kind_rows.append([k, len(mine), fmt(medians[k]), fmt(median([lv["objects"] for lv in mine])),
                              fmt(median([lv["coins"] for lv in mine if lv["coins"] is not None])),
                              sum(lv["failed"] for lv in mine)])
    kinds = table(["kind", "levels", "duration s (median)", "objects (median)", "coins earned (median)", "failed"],
                  kind_rows)
    rates = (f"<p>{len(arm.sessions)} sessions, {len(arm.levels)} levels, {fmt(arm.game_seconds / 60)} minutes of "
             f"game time. Per 10 minutes of play: {arm.per_ten_minutes('interstitials'):.2f} full-screen ads, "
             f"{arm.per_ten_minutes('rewarded_ads'):.2f} rewarded ads.</p>")
    return (f"<h2>Arm: {html.escape(arm.name)}</h2>{rates}<h3>By kind</h3>{kinds}<h3>Per level</h3>{per_level}"
            f"<h3>Shop prices</h3><p>The level after which the player held the price (the bot buys nothing, so "
            f"this is the first moment it could).</p>{afford}<h3>Slowest levels against their kind's median</h3>"
            f"{slowest}")


def comparison(arms):
    base = arms[0]
    measures = [
        ("full-screen ads per 10 min", lambda a: a.per_ten_minutes("interstitials")),
        ("rewarded ads per 10 min", lambda a: a.per_ten_minutes("rewarded_ads")),
        ("levels played", lambda a: float(len(a.levels))),
        ("game minutes", lambda a: a.game_seconds / 60),
        ("coins earned (median per level)", lambda a: median([lv["coins"] for lv in a.levels if lv["coins"] is not None])),
        ("balance held at the last level's start (median)",
         lambda a: median([mine[-1]["money_at_start"] for s in a.sessions
                           for mine in [[lv for lv in a.levels if lv["session_id"] == s]]
                           if mine and mine[-1]["money_at_start"] is not None])),
        ("failed levels", lambda a: float(sum(lv["failed"] for lv in a.levels))),
        ("power-ups taken per level", lambda a: statistics.mean([lv["power_ups"] for lv in a.levels]) if a.levels else None),
    ] + [(f"{k} level duration s (median)", lambda a, k=k: a.kind_medians()[k]) for k in KINDS]
    head = ["measure"] + [a.name for a in arms] + [f"{a.name} − {base.name}" for a in arms[1:]]
    rows = []
    for name, f in measures:
        values = [f(a) for a in arms]
        diffs = []
        for v in values[1:]:
            if v is None or values[0] is None:
                diffs.append("–")
            else:
                pct = f" ({(v - values[0]) / values[0] * 100:+.0f} %)" if values[0] else ""
                diffs.append(f"{v - values[0]:+.2f}{pct}")
        rows.append([name] + [fmt(v, 2) for v in values] + diffs)
    return "<h2>Arms side by side</h2>" + table(head, rows)


def write_page(out, arms, files, args, wall):
    plots_html = "\n".join(f'<figure><img src="{f}" alt="{html.escape(t)}"><figcaption>{html.escape(t)}</figcaption>'
                           f"</figure>" for f, t in files)
    cmp = comparison(arms) if len(arms) > 1 else ""
    page = f"""<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Quorvel balance report</title>
<style>
body {{ font-family: sans-serif; margin: 2em; max-width: 1200px; color: #223; }}
table {{ border-collapse: collapse; margin: 0.5em 0 1.5em; font-size: 13px; }}
th, td {{ border: 1px solid #ccd; padding: 3px 7px; text-align: right; }}
th {{ background: #eef; }} td:first-child, th:first-child {{ text-align: left; }}
.warn {{ background: #fff6d8; border: 1px solid #e8c860; padding: 0.6em 1em; }}
figure {{ display: inline-block; margin: 0.5em; }} img {{ max-width: 560px; }}
</style></head><body>
<h1>Quorvel balance report</h1>
<p class="warn">The bot plays better and faster than a person: it never hesitates, never misses a box and
watches every ad to its end. Its times are a lower bound on a player's; read this report for the economy
(coins, keys, prices) and the ad load, not for how long a person takes.</p>
<p>{len(arms)} arm(s): {", ".join(html.escape(a.name) for a in arms)}; seeds {args.seeds}; {args.levels} levels a
session; ads from the stand-in's defaults. Made in {wall:.0f} s. Every event is in <code>events.sqlite</code>
(tables sessions, levels, bot_lines, events).</p>
{cmp}
<h2>Plots</h2>
{plots_html}
{"".join(arm_section(a) for a in arms)}
</body></html>
"""
    (out / "index.html").write_text(page, encoding="utf-8")


# ---------------------------------------------------------------------------------------------------------


def default_binary():
    env = os.environ.get("QUORVEL_BINARY")
    return Path(env) if env else ROOT / "build" / "release" / "src" / "quorvel"


def main(argv):
    p = argparse.ArgumentParser(prog="balance", description=__doc__.splitlines()[0])
    p.add_argument("--levels", type=int, default=30)
    p.add_argument("--seeds", default="1-8")
    p.add_argument("--config", help="an A/B configuration document: every case is played as its own arm")
    p.add_argument("--case", action="append", default=[], help="with --config: play only this case (repeatable)")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    p.add_argument("--binary", type=Path, default=default_binary())
    p.add_argument("out", type=Path)
    args = p.parse_args(argv)
    try:
        if args.levels < 1:
            fail("--levels takes a whole number from 1 on")
        if args.jobs < 1:
            fail("--jobs takes a whole number from 1 on")
        seeds = parse_seeds(args.seeds)
        if args.case and not args.config:
            fail("--case needs --config")
        if not args.binary.is_file():
            fail(f"no game binary at {args.binary} (build it, or set QUORVEL_BINARY)")
        doc, arms = read_document(args.config, args.case) if args.config else (None, ["default"])
        out = args.out.resolve()
        if out.exists() and not (out.is_dir() and (not any(out.iterdir()) or (out / "events.sqlite").exists())):
            fail(f"{out} exists and is not a report this tool wrote")
    except Refusal as e:
        print(f"balance: {e}", file=sys.stderr)
        return 2

    out.parent.mkdir(parents=True, exist_ok=True)
    work = Path(tempfile.mkdtemp(prefix=f".{out.name}-", dir=out.parent))
    server = DocumentServer(json.dumps(doc).encode()) if doc else None
    started = time.monotonic()
    try:
        results = run_all(args.binary, arms, seeds, args.levels, args.jobs, work, server.url if server else None)
        db = build_database(work / "events.sqlite", results, args.levels)
        arm_data = [Arm(db, a) for a in arms]
        files = plots(arm_data, work)
        write_page(work, arm_data, files, args, time.monotonic() - started)
        db.close()
        if out.exists():
            shutil.rmtree(out)
        os.replace(work, out)
    except BaseException:
        shutil.rmtree(work, ignore_errors=True)
        raise
    finally:
        if server:
            server.close()
    bad = [r for r in results if r["status"] != 0]
    print(f"balance: {len(results)} sessions in {time.monotonic() - started:.0f} s; the report is {out / 'index.html'}"
          + (f"; {len(bad)} sessions ended with a non-zero status (see their stderr.txt)" if bad else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
