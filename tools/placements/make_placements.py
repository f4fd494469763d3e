#!/usr/bin/env python3
"""Makes the forest's placement tables once and writes them as C++ sources.

The oak, mushroom and bush tables have a handful of fixed rows (the ones the
level design pins down); every other row is drawn here from a seeded
generator, checked against every layout rule of its table, and written out as
literal constants. The log table is fixed as a whole and only transcribed.

The output is committed; the game never runs this script. Run it again only
to remake the tables on purpose:

    python3 tools/placements/make_placements.py [--out src]

It stops with a non-zero exit code and the failing rule when a table breaks a
rule, so a broken table is never written.
"""

import argparse
import math
import os
import random
import struct
import sys

SEED = 20261217


# ---------------------------------------------------------------- numbers --

def f32(v):
    """The nearest single-precision float, as the game stores it."""
    return struct.unpack("f", struct.pack("f", v))[0]


def six(v):
    """v with at most six significant digits, as the literal we write."""
    s = "%.6g" % v
    if "e" in s or s in ("0", "-0"):
        return None
    return s


class Num:
    """One table value: its decimal literal and the float the game reads."""

    def __init__(self, v):
        s = six(v) if not isinstance(v, str) else v
        if s is None:
            raise ValueError("value %r has no plain six-digit form" % v)
        self.text = s
        self.value = f32(float(s))

    def cpp(self):
        t = self.text if "." in self.text else self.text + ".0"
        return t + "f"


def num(v):
    try:
        return Num(v)
    except ValueError:
        return None


def fail(msg):
    sys.stderr.write("placement rule broken: %s\n" % msg)
    sys.exit(1)


def check(cond, msg):
    if not cond:
        fail(msg)


def six_digit_ok(n):
    """A stored value printed with six significant digits gives its literal back."""
    return ("%.6g" % n.value) == n.text and len(n.text.replace("-", "").replace(".", "").lstrip("0")) <= 6


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def round_to(v, digits):
    return float("%.*f" % (digits, v))


class PairGrid:
    """Bucketed positions, for the nearest-neighbour tests while drawing."""

    def __init__(self, cell):
        self.cell = cell
        self.buckets = {}

    def key(self, p):
        return (int(math.floor(p[0] / self.cell)), int(math.floor(p[1] / self.cell)))

    def add(self, idx, p):
        self.buckets.setdefault(self.key(p), []).append((idx, p))

    def remove(self, idx, p):
        b = self.buckets[self.key(p)]
        b[:] = [e for e in b if e[0] != idx]

    def near(self, p, radius):
        kx, kz = self.key(p)
        r = int(math.ceil(radius / self.cell))
        out = []
        for dx in range(-r, r + 1):
            for dz in range(-r, r + 1):
                for idx, q in self.buckets.get((kx + dx, kz + dz), []):
                    d = dist(p, q)
                    if d < radius:
                        out.append((idx, d))
        return out


def all_pairs_closer_than(points, radius):
    grid = PairGrid(max(radius, 1.0))
    pairs = []
    for i, p in enumerate(points):
        for j, d in grid.near(p, radius):
            pairs.append((j, i, d))
        grid.add(i, p)
    return sorted(pairs, key=lambda t: t[2])


# ------------------------------------------------------------------- oaks --

OAK_COUNT = 196
OAK_STRIP = 14
OAK_SPACING = 30.0
OAK_ORIGIN = -200.0
OAK_OFF_X = (-9.97, 9.80)
OAK_OFF_Z = (-9.95, 9.94)
OAK_YAW = (f32(0.491938), f32(359.925))
OAK_SCALE = (f32(0.800542), f32(1.19767))
OAK_MIN_X, OAK_MAX_X = f32(-207.019), f32(198.293)
OAK_MIN_Z, OAK_MAX_Z = f32(-209.838), f32(199.137)
OAK_KEPT_MIN_X, OAK_KEPT_MIN_Z = f32(-199.071), f32(-199.019)
OAK_CLOSEST_PAIR = (65, 79)
OAK_CLOSEST = 11.34
OAK_REMOVED = {0, 14, 42, 56, 70, 98, 140, 182, 6, 8, 11, 13}

OAK_GIVEN = {
    0: ("-191.674", "-209.481", "228.859", "1.11642"),
    1: ("-195.404", "-177.348", "325.102", "1.05146"),
    2: ("-196.189", "-138.756", "244.114", "0.903895"),
    3: ("-195.141", "-103.94", "137.926", "1.19767"),
    6: ("-207.019", "-22.5916", "232.258", "1.03217"),
    8: ("-205.301", "33.8853", "139.302", "1.0115"),
    11: ("-203.891", "131.524", "185.611", "1.16344"),
    13: ("-201.934", "192.097", "167.943", "1.1465"),
    14: ("-173.493", "-200.282", "104.763", "0.91318"),
    42: ("-114.073", "-206.595", "261.223", "0.94676"),
    56: ("-85.8205", "-201.708", "75.4318", "0.945395"),
    70: ("-51.8941", "-209.687", "192.121", "1.09586"),
    98: ("8.66193", "-209.838", "183.128", "1.1473"),
    140: ("108.428", "-209.8", "29.981", "0.813567"),
    182: ("185.904", "-201.156", "169.787", "0.857264"),
    183: ("189.985", "-177.496", "257.573", "0.811977"),
    195: ("198.293", "184.517", "185.878", "1.05463"),
}
# Rows of which only some columns are fixed.
OAK_GIVEN_YAW = {119: "0.491938", 157: "359.925"}
OAK_GIVEN_SCALE = {135: "0.800542"}
OAK_GIVEN_POS = {152: ("105.312", "165.83")}  # the oak beside bush 1107
OAK_GIVEN_Z = {97: "199.137"}  # the largest z


def oak_grid(k):
    return (OAK_ORIGIN + OAK_SPACING * (k // OAK_STRIP), OAK_ORIGIN + OAK_SPACING * (k % OAK_STRIP))


def on_playfield(p):
    return -200.0 <= p[0] <= 200.0 and -200.0 <= p[1] <= 200.0


def oak_position_ok(k, x, z, strict_extremes=True):
    """Every positional rule of one oak row that does not involve other rows."""
    gx, gz = oak_grid(k)
    ox, oz = x.value - gx, z.value - gz
    if not (OAK_OFF_X[0] - 1e-4 <= ox <= OAK_OFF_X[1] + 1e-4):
        return False
    if not (OAK_OFF_Z[0] - 1e-4 <= oz <= OAK_OFF_Z[1] + 1e-4):
        return False
    if not (OAK_MIN_X <= x.value <= OAK_MAX_X and OAK_MIN_Z <= z.value <= OAK_MAX_Z):
        return False
    inside = on_playfield((x.value, z.value))
    if inside == (k in OAK_REMOVED):
        return False
    if inside and not (x.value >= OAK_KEPT_MIN_X and z.value >= OAK_KEPT_MIN_Z):
        return False
    return True


def make_oaks(rng):
    rows = [None] * OAK_COUNT
    for k, (x, z, yaw, s) in OAK_GIVEN.items():
        rows[k] = [Num(x), Num(z), Num(yaw), Num(s)]
    grid = PairGrid(15.0)
    fixed = set(OAK_GIVEN)

    def place(k, x, z):
        rows[k] = [x, z, None, None]
        grid.add(k, (x.value, z.value))

    for k in OAK_GIVEN:
        grid.add(k, (rows[k][0].value, rows[k][1].value))

    def pos_free(k, x, z, allow=()):
        if x is None or z is None or not oak_position_ok(k, x, z):
            return False
        for j, d in grid.near((x.value, z.value), OAK_CLOSEST + 0.02):
            if j != k and (j not in allow):
                return False
        return True

    for k, (x, z) in OAK_GIVEN_POS.items():
        x, z = Num(x), Num(z)
        check(pos_free(k, x, z), "fixed oak %d" % k)
        place(k, x, z)
        fixed.add(k)
    for k, z in OAK_GIVEN_Z.items():
        for _ in range(10000):
            x = num(oak_grid(k)[0] + rng.uniform(*OAK_OFF_X))
            if pos_free(k, x, Num(z)):
                place(k, x, Num(z))
                fixed.add(k)
                break
        else:
            fail("oak %d" % k)

    # The closest pair: the two neighbours across strips 4 and 5 in row 9.
    a, b = OAK_CLOSEST_PAIR
    for _ in range(100000):
        ax = num(oak_grid(a)[0] + rng.uniform(8.6, 9.6))
        az = num(oak_grid(a)[1] + rng.uniform(-5.0, 5.0))
        bx = num(oak_grid(b)[0] - rng.uniform(8.6, 9.6))
        if None in (ax, az, bx):
            continue
        dx = bx.value - ax.value
        if dx >= OAK_CLOSEST:
            continue
        dz = math.sqrt(OAK_CLOSEST ** 2 - dx * dx) * rng.choice((-1.0, 1.0))
        bz = num(az.value + dz)
        if bz is None or round_to(dist((ax.value, az.value), (bx.value, bz.value)), 2) != OAK_CLOSEST:
            continue
        if pos_free(a, ax, az) and pos_free(b, bx, bz, allow=(a,)):
            place(a, ax, az)
            place(b, bx, bz)
            fixed.update((a, b))
            break
    else:
        fail("no closest oak pair")

    # Rows that carry the extremes of the table's ranges.
    def plant(cands, make):
        cands = [k for k in cands if k not in fixed]
        rng.shuffle(cands)
        for k in cands:
            for _ in range(200):
                x, z = make(k)
                x, z = num(x), num(z)
                if pos_free(k, x, z):
                    place(k, x, z)
                    fixed.add(k)
                    return k
        fail("cannot plant an oak extreme")

    def rnd_x(k):
        return oak_grid(k)[0] + rng.uniform(*OAK_OFF_X)

    def rnd_z(k):
        return oak_grid(k)[1] + rng.uniform(*OAK_OFF_Z)

    strip0_kept = [k for k in range(OAK_STRIP) if k not in OAK_REMOVED]
    row0_kept = [k for k in range(0, OAK_COUNT, OAK_STRIP) if k not in OAK_REMOVED]
    plant(strip0_kept, lambda k: (OAK_KEPT_MIN_X, rnd_z(k)))
    plant(row0_kept, lambda k: (rnd_x(k), OAK_KEPT_MIN_Z))
    plant(range(OAK_STRIP, OAK_COUNT), lambda k: (oak_grid(k)[0] + OAK_OFF_X[0], rnd_z(k)))
    plant(range(0, OAK_COUNT - OAK_STRIP), lambda k: (oak_grid(k)[0] + OAK_OFF_X[1], rnd_z(k)))
    plant([k for k in range(OAK_COUNT) if k % OAK_STRIP != 0],
          lambda k: (rnd_x(k), oak_grid(k)[1] + OAK_OFF_Z[0]))
    plant([k for k in range(OAK_COUNT) if k % OAK_STRIP != OAK_STRIP - 1],
          lambda k: (rnd_x(k), oak_grid(k)[1] + OAK_OFF_Z[1]))

    for k in range(OAK_COUNT):
        if rows[k] is not None:
            continue
        for _ in range(10000):
            x, z = num(rnd_x(k)), num(rnd_z(k))
            if pos_free(k, x, z):
                place(k, x, z)
                break
        else:
            fail("cannot place oak %d" % k)

    for k in range(OAK_COUNT):
        if rows[k][2] is None:
            rows[k][2] = Num(OAK_GIVEN_YAW[k]) if k in OAK_GIVEN_YAW else None
            while rows[k][2] is None:
                y = num(rng.uniform(*OAK_YAW))
                if y is not None and OAK_YAW[0] < y.value < OAK_YAW[1]:
                    rows[k][2] = y
        if rows[k][3] is None:
            rows[k][3] = Num(OAK_GIVEN_SCALE[k]) if k in OAK_GIVEN_SCALE else None
            while rows[k][3] is None:
                s = num(rng.uniform(*OAK_SCALE))
                if s is not None and OAK_SCALE[0] < s.value < OAK_SCALE[1]:
                    rows[k][3] = s
    return rows


def check_oaks(rows):
    check(len(rows) == OAK_COUNT, "oak count")
    for k, (x, z, yaw, s) in OAK_GIVEN.items():
        check([n.text for n in rows[k]] == [x, z, yaw, s], "oak row %d" % k)
    for k, y in OAK_GIVEN_YAW.items():
        check(rows[k][2].text == y, "oak yaw %d" % k)
    for k, s in OAK_GIVEN_SCALE.items():
        check(rows[k][3].text == s, "oak scale %d" % k)
    for k, (x, z) in OAK_GIVEN_POS.items():
        check((rows[k][0].text, rows[k][1].text) == (x, z), "oak position %d" % k)
    for k, z in OAK_GIVEN_Z.items():
        check(rows[k][1].text == z, "oak z %d" % k)
    for k, r in enumerate(rows):
        check(all(six_digit_ok(n) for n in r), "oak %d six digits" % k)
        check(oak_position_ok(k, r[0], r[1]), "oak %d layout" % k)
        check(OAK_YAW[0] <= r[2].value <= OAK_YAW[1], "oak %d yaw" % k)
        check(OAK_SCALE[0] <= r[3].value <= OAK_SCALE[1], "oak %d scale" % k)
    xs = [r[0].value for r in rows]
    zs = [r[1].value for r in rows]
    check(min(xs) == xs[6] and max(xs) == xs[195], "oak x extremes")
    check(min(zs) == zs[98] and max(zs) == zs[97], "oak z extremes")
    yaws = [r[2].value for r in rows]
    scales = [r[3].value for r in rows]
    check(yaws.index(min(yaws)) == 119 and yaws.index(max(yaws)) == 157, "oak yaw extremes")
    check(scales.index(min(scales)) == 135 and scales.index(max(scales)) == 3, "oak scale extremes")
    ox = [xs[k] - oak_grid(k)[0] for k in range(OAK_COUNT)]
    oz = [zs[k] - oak_grid(k)[1] for k in range(OAK_COUNT)]
    check(round_to(min(ox), 2) == OAK_OFF_X[0] and round_to(max(ox), 2) == OAK_OFF_X[1], "oak x offsets")
    check(round_to(min(oz), 2) == OAK_OFF_Z[0] and round_to(max(oz), 2) == OAK_OFF_Z[1], "oak z offsets")
    kept = [k for k in range(OAK_COUNT) if on_playfield((xs[k], zs[k]))]
    check(len(kept) == 184 and set(range(OAK_COUNT)) - set(kept) == OAK_REMOVED, "oak filter")
    check(kept.index(183) == 171 and kept.index(195) == 183, "oak list indices")
    check(min(xs[k] for k in kept) == f32(OAK_KEPT_MIN_X), "kept oak min x")
    check(min(zs[k] for k in kept) == f32(OAK_KEPT_MIN_Z), "kept oak min z")
    pts = list(zip(xs, zs))
    pairs = all_pairs_closer_than(pts, 12.0)
    check(pairs and (pairs[0][0], pairs[0][1]) == OAK_CLOSEST_PAIR, "oak closest pair")
    check(round_to(pairs[0][2], 2) == OAK_CLOSEST, "oak closest distance")
    check(len(pairs) < 2 or round_to(pairs[1][2], 2) > OAK_CLOSEST, "oak second closest pair")
    check(len(set(pts)) == OAK_COUNT, "oak positions distinct")


# -------------------------------------------------------------- mushrooms --

MUSH_COUNT = 361
MUSH_STRIP = 19
MUSH_SPACING = 20.0
MUSH_ORIGIN = -180.0
MUSH_OFF_X = (-19.711, 19.863)
MUSH_OFF_Z = (-19.865, 19.832)
MUSH_YAW = (f32(2.09343), f32(359.254))
MUSH_MIN_X, MUSH_MAX_X = f32(-198.626), f32(199.744)
MUSH_MIN_Z, MUSH_MAX_Z = f32(-198.299), f32(199.247)
POND = (100.0, 130.0, 60.0, 100.0)
MUSH_IN_POND = (297, 298)
MUSH_NEAREST_OUTSIDE = 277
MUSH_NEAREST_GAP = 4.945
MUSH_CLOSE = 2.0
MUSH_CLOSE_PAIRS = 5
MUSH_CLOSEST_PAIR = (241, 242)
MUSH_CLOSEST = 0.70

MUSH_GIVEN = {
    0: ("-167.786", "-190.637", "41.1755"),
    1: ("-197.639", "-157.816", "153.506"),
    2: ("-160.789", "-158.168", "120.291"),
    9: ("-198.626", "7.66433", "226.167"),
    11: ("-174.502", "24.3107", "2.09343"),
    18: ("-192.447", "165.861", "183.074"),
    19: ("-150.985", "-177.362", "172.703"),
    94: ("-89.8627", "199.247", "298.161"),
    171: ("1.08682", "-198.299", "16.2038"),
    244: ("64.4216", "133.96", "359.254"),
    297: ("128.544", "60.3106", "117.376"),
    298: ("121.452", "83.3017", "318.05"),
    299: ("104.704", "119.24", "152.475"),
    353: ("199.744", "45.4322", "347.586"),
    360: ("180.599", "191.702", "270.883"),
}
MUSH_GIVEN_POS = {277: ("113.142", "55.0546")}


def mush_grid(i):
    return (MUSH_ORIGIN + MUSH_SPACING * (i // MUSH_STRIP), MUSH_ORIGIN + MUSH_SPACING * (i % MUSH_STRIP))


def in_pond(p):
    return POND[0] <= p[0] <= POND[1] and POND[2] <= p[1] <= POND[3]


def pond_gap(p):
    dx = max(POND[0] - p[0], 0.0, p[0] - POND[1])
    dz = max(POND[2] - p[1], 0.0, p[1] - POND[3])
    return math.hypot(dx, dz)


def mush_position_ok(i, x, z):
    gx, gz = mush_grid(i)
    ox, oz = x.value - gx, z.value - gz
    if not (MUSH_OFF_X[0] - 1e-4 <= ox <= MUSH_OFF_X[1] + 1e-4):
        return False
    if not (MUSH_OFF_Z[0] - 1e-4 <= oz <= MUSH_OFF_Z[1] + 1e-4):
        return False
    if not (MUSH_MIN_X <= x.value <= MUSH_MAX_X and MUSH_MIN_Z <= z.value <= MUSH_MAX_Z):
        return False
    p = (x.value, z.value)
    if in_pond(p) != (i in MUSH_IN_POND):
        return False
    if i not in MUSH_IN_POND and i != MUSH_NEAREST_OUTSIDE and pond_gap(p) <= MUSH_NEAREST_GAP + 0.005:
        return False
    return True


def make_mushrooms(rng):
    rows = [None] * MUSH_COUNT
    grid = PairGrid(4.0)
    fixed = set()

    def place(i, x, z, yaw=None):
        rows[i] = [x, z, yaw]
        grid.add(i, (x.value, z.value))
        fixed.add(i)

    for i, (x, z, yaw) in MUSH_GIVEN.items():
        place(i, Num(x), Num(z), Num(yaw))
    for i, (x, z) in MUSH_GIVEN_POS.items():
        place(i, Num(x), Num(z))

    def pos_free(i, x, z, allow=()):
        if x is None or z is None or not mush_position_ok(i, x, z):
            return False
        return all(j == i or j in allow for j, _ in grid.near((x.value, z.value), MUSH_CLOSE + 0.01))

    def rnd_x(i):
        return mush_grid(i)[0] + rng.uniform(*MUSH_OFF_X)

    def rnd_z(i):
        return mush_grid(i)[1] + rng.uniform(*MUSH_OFF_Z)

    def close_pair(a, b, d_lo, d_hi):
        for _ in range(100000):
            ax, az = num(rnd_x(a)), num(rnd_z(a))
            if not pos_free(a, ax, az):
                continue
            ang = rng.uniform(0.0, 2.0 * math.pi)
            d = rng.uniform(d_lo, d_hi)
            bx, bz = num(ax.value + d * math.cos(ang)), num(az.value + d * math.sin(ang))
            if bx is None or bz is None:
                continue
            dd = dist((ax.value, az.value), (bx.value, bz.value))
            if not (d_lo <= dd <= d_hi):
                continue
            if pos_free(b, bx, bz, allow=(a,)):
                place(a, ax, az)
                place(b, bx, bz)
                return
        fail("no close mushroom pair %d/%d" % (a, b))

    # The closest pair, then four more pairs nearer than 2 m.
    close_pair(*MUSH_CLOSEST_PAIR, MUSH_CLOSEST - 0.004, MUSH_CLOSEST + 0.004)
    made = 1
    while made < MUSH_CLOSE_PAIRS:
        a = rng.randrange(MUSH_COUNT)
        b = a + rng.choice((1, MUSH_STRIP))  # neighbours in a strip or across strips
        if b >= MUSH_COUNT or a in fixed or b in fixed or (b == a + 1 and b % MUSH_STRIP == 0):
            continue
        close_pair(a, b, 0.8, MUSH_CLOSE - 0.05)
        made += 1

    def plant(cands, make):
        cands = [i for i in cands if i not in fixed]
        rng.shuffle(cands)
        for i in cands:
            for _ in range(200):
                x, z = make(i)
                x, z = num(x), num(z)
                if pos_free(i, x, z):
                    place(i, x, z)
                    return
        fail("cannot plant a mushroom extreme")

    plant(range(MUSH_STRIP, MUSH_COUNT), lambda i: (mush_grid(i)[0] + MUSH_OFF_X[0], rnd_z(i)))
    plant(range(0, MUSH_COUNT - MUSH_STRIP), lambda i: (mush_grid(i)[0] + MUSH_OFF_X[1], rnd_z(i)))
    plant([i for i in range(MUSH_COUNT) if i % MUSH_STRIP != 0],
          lambda i: (rnd_x(i), mush_grid(i)[1] + MUSH_OFF_Z[0]))
    plant([i for i in range(MUSH_COUNT) if i % MUSH_STRIP != MUSH_STRIP - 1],
          lambda i: (rnd_x(i), mush_grid(i)[1] + MUSH_OFF_Z[1]))

    for i in range(MUSH_COUNT):
        if rows[i] is not None:
            continue
        for _ in range(100000):
            x, z = num(rnd_x(i)), num(rnd_z(i))
            if pos_free(i, x, z):
                place(i, x, z)
                break
        else:
            fail("cannot place mushroom %d" % i)

    for r in rows:
        while r[2] is None:
            y = num(rng.uniform(*MUSH_YAW))
            if y is not None and MUSH_YAW[0] < y.value < MUSH_YAW[1]:
                r[2] = y
    return rows


def check_mushrooms(rows):
    check(len(rows) == MUSH_COUNT, "mushroom count")
    for i, given in MUSH_GIVEN.items():
        check([n.text for n in rows[i]] == list(given), "mushroom row %d" % i)
    for i, (x, z) in MUSH_GIVEN_POS.items():
        check((rows[i][0].text, rows[i][1].text) == (x, z), "mushroom position %d" % i)
    for i, r in enumerate(rows):
        check(all(six_digit_ok(n) for n in r), "mushroom %d six digits" % i)
        check(mush_position_ok(i, r[0], r[1]), "mushroom %d layout" % i)
        check(MUSH_YAW[0] <= r[2].value <= MUSH_YAW[1], "mushroom %d yaw" % i)
        check(on_playfield((r[0].value, r[1].value)), "mushroom %d on the playfield" % i)
    xs = [r[0].value for r in rows]
    zs = [r[1].value for r in rows]
    yaws = [r[2].value for r in rows]
    check(xs.index(min(xs)) == 9 and xs.index(max(xs)) == 353, "mushroom x extremes")
    check(zs.index(min(zs)) == 171 and zs.index(max(zs)) == 94, "mushroom z extremes")
    check(yaws.index(min(yaws)) == 11 and yaws.index(max(yaws)) == 244, "mushroom yaw extremes")
    ox = [xs[i] - mush_grid(i)[0] for i in range(MUSH_COUNT)]
    oz = [zs[i] - mush_grid(i)[1] for i in range(MUSH_COUNT)]
    check(round_to(min(ox), 3) == MUSH_OFF_X[0] and round_to(max(ox), 3) == MUSH_OFF_X[1], "mushroom x offsets")
    check(round_to(min(oz), 3) == MUSH_OFF_Z[0] and round_to(max(oz), 3) == MUSH_OFF_Z[1], "mushroom z offsets")
    pts = list(zip(xs, zs))
    check([i for i, p in enumerate(pts) if in_pond(p)] == list(MUSH_IN_POND), "mushrooms in the pond")
    gaps = sorted((pond_gap(p), i) for i, p in enumerate(pts) if not in_pond(p))
    check(gaps[0][1] == MUSH_NEAREST_OUTSIDE and round_to(gaps[0][0], 3) == MUSH_NEAREST_GAP,
          "nearest mushroom outside the pond")
    pairs = all_pairs_closer_than(pts, MUSH_CLOSE)
    check(len(pairs) == MUSH_CLOSE_PAIRS, "mushroom pairs nearer than 2 m: %d" % len(pairs))
    check((pairs[0][0], pairs[0][1]) == MUSH_CLOSEST_PAIR and round_to(pairs[0][2], 2) == MUSH_CLOSEST,
          "closest mushroom pair")
    check(round_to(pairs[1][2], 2) > MUSH_CLOSEST, "second closest mushroom pair")
    check(len(set(pts)) == MUSH_COUNT, "mushroom positions distinct")


# ------------------------------------------------------------------ bushes --

BUSH_COUNT = 1366
BUSH_CELLS = 37
BUSH_SPACING = 10.0
BUSH_ORIGIN = -180.0
BUSH_SHORT_COLUMNS = (29, 30, 31)     # x = 110, 120, 130
BUSH_EMPTY_ROW = 25                   # z = 70
BUSH_OFF_X = (-9.912, 9.994)
BUSH_OFF_Z = (-9.996, 9.993)
BUSH_MIN_X, BUSH_MAX_X = f32(-189.473), f32(188.254)
BUSH_MIN_Z, BUSH_MAX_Z = f32(-189.909), f32(188.489)
BUSH_IN_POND = (1060, 1061, 1062, 1063, 1064, 1098, 1099, 1134, 1135, 1136)
POND_CENTRE = (115.0, 80.0)
BUSH_NEAREST_CENTRE = 1134
BUSH_CLEARING = (118.28, 70.00)
BUSH_CLEARING_RADIUS = 16.0
BUSH_CLEARING_RIM = (1098, 1133, 1170)
BUSH_CLOSEST_PAIR = (789, 790)
BUSH_CLOSEST = 0.106
BUSH_MAX_FALL = 9.507
BUSH_MIN_COLUMN_FALL = 343.887
BUSH_NEAR_OTHER_COLUMN = 677
BUSH_FALLS = 166
BUSH_IN_OAK = 25          # inside the 4 m by 4 m collider footprint of a kept oak
BUSH_NEAR_MUSHROOM = 16   # within 1 m of a mushroom
OAK_FOOTPRINT_HALF = 2.0
MUSHROOM_NEAR = 1.0


class Cover:
    """The oaks' collider footprints and the mushrooms, for the bush counts."""

    def __init__(self, oaks, mushrooms):
        self.oaks = PairGrid(4.0)
        for k, r in enumerate(oaks):
            p = (r[0].value, r[1].value)
            if on_playfield(p):
                self.oaks.add(k, p)
        self.mushrooms = PairGrid(2.0)
        for i, r in enumerate(mushrooms):
            self.mushrooms.add(i, (r[0].value, r[1].value))
        self.oak_rows = oaks

    def in_oak(self, p):
        for k, _ in self.oaks.near(p, 3.0):
            r = self.oak_rows[k]
            if abs(r[0].value - p[0]) <= OAK_FOOTPRINT_HALF and abs(r[1].value - p[1]) <= OAK_FOOTPRINT_HALF:
                return True
        return False

    def near_mushroom(self, p):
        return bool(self.mushrooms.near(p, MUSHROOM_NEAR))

BUSH_GIVEN = {
    0: ("-183.726", "-188.553"),
    1: ("-178.753", "-172.283"),
    2: ("-185.639", "-162.386"),
    7: ("-189.473", "-113.47"),
    29: ("-182.623", "114.503"),
    30: ("-176.625", "110.242"),
    36: ("-185.433", "178.78"),
    37: ("-170.318", "-185.136"),
    666: ("-1.926", "-189.909"),
    789: ("26.9234", "-52.3052"),
    790: ("27.0189", "-52.3511"),
    1060: ("102.515", "60.7144"),
    1061: ("104.095", "61.7814"),
    1062: ("101.518", "88.5369"),
    1063: ("104.466", "97.0943"),
    1064: ("108.56", "98.916"),
    1073: ("112.887", "-183.151"),
    1098: ("102.811", "74.0745"),
    1099: ("119.6", "98.1276"),
    1107: ("105.111", "165.833"),
    1109: ("114.78", "-180.643"),
    1133: ("127.923", "57.2294"),
    1134: ("125.092", "87.5081"),
    1135: ("124.715", "95.7886"),
    1136: ("122.944", "93.4513"),
    1145: ("131.973", "-183.801"),
    1181: ("139.711", "-179.767"),
    1254: ("141.457", "188.489"),
    1359: ("188.254", "123.927"),
    1365: ("171.75", "181.457"),
}
BUSH_GIVEN_X = {34: "-178.753"}


def bush_cells():
    cells = []
    for i in range(BUSH_CELLS):
        for j in range(BUSH_CELLS):
            if i in BUSH_SHORT_COLUMNS and j == BUSH_EMPTY_ROW:
                continue
            cells.append((i, j))
    return cells


CELLS = bush_cells()


def bush_centre(k):
    i, j = CELLS[k]
    return (BUSH_ORIGIN + BUSH_SPACING * i, BUSH_ORIGIN + BUSH_SPACING * j)


def bush_alone_ok(k, x, z):
    """Rules of one bush that do not involve its neighbours."""
    cx, cz = bush_centre(k)
    ox, oz = x.value - cx, z.value - cz
    if not (BUSH_OFF_X[0] - 1e-4 <= ox <= BUSH_OFF_X[1] + 1e-4 and BUSH_OFF_Z[0] - 1e-4 <= oz <= BUSH_OFF_Z[1] + 1e-4):
        return False
    if not (BUSH_MIN_X <= x.value <= BUSH_MAX_X and BUSH_MIN_Z <= z.value <= BUSH_MAX_Z):
        return False
    p = (x.value, z.value)
    if in_pond(p) != (k in BUSH_IN_POND):
        return False
    if k != BUSH_NEAREST_CENTRE and dist(p, POND_CENTRE) <= 12.579 + 0.002:
        return False
    if k not in BUSH_CLEARING_RIM and dist(p, BUSH_CLEARING) <= BUSH_CLEARING_RADIUS + 0.01:
        return False
    return True


def bush_fall_ok(rows, k):
    """The z step from the previous entry and to the next one."""
    for a in (k - 1, k):
        b = a + 1
        if a < 0 or b >= BUSH_COUNT or rows[a] is None or rows[b] is None:
            continue
        step = rows[b][1].value - rows[a][1].value
        if CELLS[a][0] == CELLS[b][0]:
            if step < -BUSH_MAX_FALL:
                return False
        elif -step < BUSH_MIN_COLUMN_FALL:
            return False
    return True


def make_bushes(rng, oaks, mushrooms):
    rows = [None] * BUSH_COUNT
    grid = PairGrid(2.0)
    fixed = set()

    def place(k, x, z):
        rows[k] = [x, z]
        grid.add(k, (x.value, z.value))

    def unplace(k):
        grid.remove(k, (rows[k][0].value, rows[k][1].value))
        rows[k] = None

    for k, (x, z) in BUSH_GIVEN.items():
        place(k, Num(x), Num(z))
        fixed.add(k)

    def free(k, x, z, allow=()):
        if x is None or z is None or not bush_alone_ok(k, x, z):
            return False
        if any(j != k and j not in allow for j, _ in grid.near((x.value, z.value), BUSH_CLOSEST + 0.004)):
            return False
        old = rows[k]
        rows[k] = [x, z]
        ok = bush_fall_ok(rows, k)
        rows[k] = old
        return ok

    def rnd_x(k):
        return bush_centre(k)[0] + rng.uniform(*BUSH_OFF_X)

    def rnd_z(k):
        return bush_centre(k)[1] + rng.uniform(*BUSH_OFF_Z)

    # Entry 34 shares its x with entry 1.
    for _ in range(10000):
        x, z = Num(BUSH_GIVEN_X[34]), num(rnd_z(34))
        if free(34, x, z):
            place(34, x, z)
            fixed.add(34)
            break
    else:
        fail("bush 34")

    # The third bush on the rim of the clearing south of the pond's centre.
    cells_1170 = bush_centre(1170)
    for _ in range(100000):
        ang = rng.uniform(0.0, 2.0 * math.pi)
        x = num(BUSH_CLEARING[0] + BUSH_CLEARING_RADIUS * math.cos(ang))
        z = num(BUSH_CLEARING[1] + BUSH_CLEARING_RADIUS * math.sin(ang))
        if x is None or z is None:
            continue
        if round_to(dist((x.value, z.value), BUSH_CLEARING), 1) != BUSH_CLEARING_RADIUS:
            continue
        if abs(x.value - cells_1170[0]) < 10 and abs(z.value - cells_1170[1]) < 10 and free(1170, x, z):
            place(1170, x, z)
            fixed.add(1170)
            break
    else:
        fail("bush 1170")

    def plant(cands, make):
        cands = [k for k in cands if k not in fixed]
        rng.shuffle(cands)
        for k in cands:
            for _ in range(200):
                x, z = make(k)
                x, z = num(x), num(z)
                if free(k, x, z):
                    place(k, x, z)
                    fixed.add(k)
                    return
        fail("cannot plant a bush extreme")

    plant([k for k in range(BUSH_COUNT) if CELLS[k][0] != 0],
          lambda k: (bush_centre(k)[0] + BUSH_OFF_X[0], rnd_z(k)))
    plant([k for k in range(BUSH_COUNT) if CELLS[k][0] != BUSH_CELLS - 1],
          lambda k: (bush_centre(k)[0] + BUSH_OFF_X[1], rnd_z(k)))
    plant([k for k in range(BUSH_COUNT) if CELLS[k][1] != 0],
          lambda k: (rnd_x(k), bush_centre(k)[1] + BUSH_OFF_Z[0]))
    plant([k for k in range(BUSH_COUNT) if CELLS[k][1] != BUSH_CELLS - 1],
          lambda k: (rnd_x(k), bush_centre(k)[1] + BUSH_OFF_Z[1]))

    for k in range(BUSH_COUNT):
        if rows[k] is not None:
            continue
        for _ in range(100000):
            x, z = num(rnd_x(k)), num(rnd_z(k))
            if free(k, x, z):
                place(k, x, z)
                break
        else:
            fail("cannot place bush %d" % k)

    # Bring the four counts that describe the table to their figures (the
    # jitter: bushes nearer another column, z falls within a column; and the
    # undergrowth around the other tables: bushes in an oak's collider
    # footprint, bushes within a metre of a mushroom) by redrawing single
    # free rows, keeping every other rule. Each count is a sum of per-row
    # terms, so a redraw changes it by the difference of its own terms.
    free_rows = [k for k in range(BUSH_COUNT) if k not in fixed]
    cover = Cover(oaks, mushrooms)

    def fall(a):
        b = a + 1
        return int(0 <= a and b < BUSH_COUNT and CELLS[a][0] == CELLS[b][0]
                   and rows[b][1].value < rows[a][1].value)

    def terms(k):
        p = (rows[k][0].value, rows[k][1].value)
        return (int(abs(p[0] - bush_centre(k)[0]) > BUSH_SPACING / 2), fall(k - 1) + fall(k),
                int(cover.in_oak(p)), int(cover.near_mushroom(p)))

    def step_at(a):
        return rows[a + 1][1].value - rows[a][1].value

    def pin_step_extremes():
        # The largest z fall within a column and the smallest fall from one
        # column to the next are figures of the table too. Move one free row
        # of the extreme step so that step hits its figure exactly; every
        # other rule and every count must come out the same. No random draw
        # is made here, so the rest of the table stays as it was.
        def move(k, z):
            z = num(z)
            if z is None or not free(k, rows[k][0], z):
                return False
            old = rows[k]
            before = terms(k)
            unplace(k)
            place(k, old[0], z)
            if terms(k) != before:
                unplace(k)
                place(k, *old)
                return False
            return True

        inner = sorted((step_at(a), a) for a in range(BUSH_COUNT - 1)
                       if CELLS[a][0] == CELLS[a + 1][0] and step_at(a) < 0)
        for _, a in inner:
            if a + 1 not in fixed and move(a + 1, rows[a][1].value - BUSH_MAX_FALL) \
                    and round_to(-step_at(a), 3) == BUSH_MAX_FALL:
                break
        else:
            fail("cannot pin the largest z fall")
        across = sorted((-step_at(a), a) for a in range(BUSH_COUNT - 1) if CELLS[a][0] != CELLS[a + 1][0])
        for _, a in across:
            if a not in fixed and move(a, rows[a + 1][1].value + BUSH_MIN_COLUMN_FALL) \
                    and round_to(-step_at(a), 3) == BUSH_MIN_COLUMN_FALL:
                break
        else:
            fail("cannot pin the smallest fall between columns")

    targets = (BUSH_NEAR_OTHER_COLUMN, BUSH_FALLS, BUSH_IN_OAK, BUSH_NEAR_MUSHROOM)
    counts = [0, 0, 0, 0]
    for k in range(BUSH_COUNT):
        t = terms(k)
        counts[0] += t[0]
        counts[2] += t[2]
        counts[3] += t[3]
    counts[1] = sum(fall(k) for k in range(BUSH_COUNT - 1))

    def miss(c):
        return sum(abs(a - b) for a, b in zip(c, targets))

    for _ in range(400000):
        if miss(counts) == 0:
            pin_step_extremes()
            return rows
        k = rng.choice(free_rows)
        old = rows[k]
        mode = rng.randrange(3)
        x = num(rnd_x(k)) if mode != 1 else old[0]
        z = num(rnd_z(k)) if mode != 0 else old[1]
        if not free(k, x, z):
            continue
        before = terms(k)
        unplace(k)
        place(k, x, z)
        after = terms(k)
        trial = [c + a - b for c, a, b in zip(counts, after, before)]
        if miss(trial) <= miss(counts):
            counts = trial
        else:
            unplace(k)
            place(k, *old)
    fail("cannot tune the bush counts: %r" % counts)


def widest_clearing(pts):
    """Centre of the widest bush-free circle centred within +-180, searched on
    a 0.5 m lattice and refined around the best point; rounded to 0.01 m."""
    grid = PairGrid(10.0)
    for k, p in enumerate(pts):
        grid.add(k, p)

    def clearance(c):
        found = grid.near(c, 30.0)
        return min(d for _, d in found) if found else 30.0

    best, best_c = -1.0, None
    steps = int(360 / 0.5)
    for i in range(steps + 1):
        for j in range(steps + 1):
            c = (-180.0 + 0.5 * i, -180.0 + 0.5 * j)
            r = clearance(c)
            if r > best:
                best, best_c = r, c
    # Refine: the centre of the widest circle near the best lattice point.
    step = 0.25
    while step > 1e-4:
        moved = False
        for dx, dz in ((step, 0), (-step, 0), (0, step), (0, -step)):
            c = (best_c[0] + dx, best_c[1] + dz)
            if abs(c[0]) <= 180 and abs(c[1]) <= 180:
                r = clearance(c)
                if r > best:
                    best, best_c, moved = r, c, True
        if not moved:
            step /= 2
    check(round_to(best, 1) == BUSH_CLEARING_RADIUS, "widest clearing radius %.3f" % best)
    return (round_to(best_c[0], 2), round_to(best_c[1], 2))


def check_bushes(rows, oaks, mushrooms):
    check(len(rows) == BUSH_COUNT == len(CELLS), "bush count")
    for k, (x, z) in BUSH_GIVEN.items():
        check((rows[k][0].text, rows[k][1].text) == (x, z), "bush row %d" % k)
    for k, x in BUSH_GIVEN_X.items():
        check(rows[k][0].text == x, "bush x %d" % k)
    for k, r in enumerate(rows):
        check(all(six_digit_ok(n) and n.value != 0.0 for n in r), "bush %d number form" % k)
        check(bush_alone_ok(k, *r), "bush %d layout" % k)
        check(abs(r[0].value) <= 190 and abs(r[1].value) <= 190, "bush %d within 190" % k)
    check(bush_fall_ok(rows, 0) and all(bush_fall_ok(rows, k) for k in range(BUSH_COUNT)), "bush z steps")
    steps = [(rows[k + 1][1].value - rows[k][1].value, CELLS[k][0] == CELLS[k + 1][0]) for k in range(BUSH_COUNT - 1)]
    check(round_to(-min(d for d, same in steps if same), 3) == BUSH_MAX_FALL, "largest z fall within a column")
    check(round_to(-max(d for d, same in steps if not same), 3) == BUSH_MIN_COLUMN_FALL,
          "smallest z fall between columns")
    xs = [r[0].value for r in rows]
    zs = [r[1].value for r in rows]
    check(xs.index(min(xs)) == 7 and xs.index(max(xs)) == 1359, "bush x extremes")
    check(zs.index(min(zs)) == 666 and zs.index(max(zs)) == 1254, "bush z extremes")
    ox = [xs[k] - bush_centre(k)[0] for k in range(BUSH_COUNT)]
    oz = [zs[k] - bush_centre(k)[1] for k in range(BUSH_COUNT)]
    check(round_to(min(ox), 3) == BUSH_OFF_X[0] and round_to(max(ox), 3) == BUSH_OFF_X[1], "bush x offsets")
    check(round_to(min(oz), 3) == BUSH_OFF_Z[0] and round_to(max(oz), 3) == BUSH_OFF_Z[1], "bush z offsets")
    starts = [k for k in range(BUSH_COUNT) if CELLS[k][1] == 0]
    check(starts == list(range(0, 1073, 37)) + [1073, 1109, 1145] + list(range(1181, 1366, 37)), "bush columns")
    pts = list(zip(xs, zs))
    check([k for k, p in enumerate(pts) if in_pond(p)] == list(BUSH_IN_POND), "bushes in the pond")
    near = sorted((dist(p, POND_CENTRE), k) for k, p in enumerate(pts))
    check(near[0][1] == BUSH_NEAREST_CENTRE and round_to(near[0][0], 3) == 12.579, "bush nearest the pond centre")
    rim = sorted((dist(p, BUSH_CLEARING), k) for k, p in enumerate(pts))[:4]
    check(sorted(k for _, k in rim[:3]) == list(BUSH_CLEARING_RIM), "bushes on the clearing's rim")
    check(all(round_to(d, 1) == BUSH_CLEARING_RADIUS for d, _ in rim[:3]) and rim[3][0] > 16.05, "clearing radius")
    pairs = all_pairs_closer_than(pts, 0.5)
    check((pairs[0][0], pairs[0][1]) == BUSH_CLOSEST_PAIR and round_to(pairs[0][2], 3) == BUSH_CLOSEST,
          "closest bush pair")
    check(len(pairs) < 2 or pairs[1][2] > BUSH_CLOSEST + 0.001, "second closest bush pair")
    check(len(set(pts)) == BUSH_COUNT, "bush positions distinct")
    check(sum(1 for k in range(BUSH_COUNT) if abs(ox[k]) > 5) == BUSH_NEAR_OTHER_COLUMN, "bushes nearer another column")
    check(sum(1 for k in range(BUSH_COUNT - 1)
              if CELLS[k][0] == CELLS[k + 1][0] and zs[k + 1] < zs[k]) == BUSH_FALLS, "bush z falls")
    cover = Cover(oaks, mushrooms)
    check(sum(1 for p in pts if cover.in_oak(p)) == BUSH_IN_OAK, "bushes in an oak's footprint")
    check(sum(1 for p in pts if cover.near_mushroom(p)) == BUSH_NEAR_MUSHROOM, "bushes beside a mushroom")
    check(round_to(dist(pts[1107], (oaks[152][0].value, oaks[152][1].value)), 2) == 0.20, "bush 1107 by its oak")
    check(widest_clearing(pts) == BUSH_CLEARING, "the widest bush-free circle")


# -------------------------------------------------------------------- logs --

LOG_ROWS = [
    (20, 10, 30), (60, -40, -80), (-15, 55, None), (-60, -150, 110), (95, -25, -70),
    (105, 115, 45), (-140, 30, 75), (0, 150, -10), (-10, -155, 25), (160, -20, 300),
    (125, -155, 60), (55, 140, -40), (-120, -10, 130), (0, 150, -10), (-90, 120, 210),
    (-10, -155, 25), (-140, 30, 75), (5, -120, -90), (80, -85, -15),
]


# ------------------------------------------------------------------ output --

HEADER = ("// Generated once by tools/placements/make_placements.py (seed %d) and\n"
          "// committed; edit the generator, not this file, to change the table.\n" % SEED)


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_oaks(out, rows):
    lines = [HEADER, '#include "OakPlacements.h"\n\n',
             "// x, z, yaw in degrees, uniform scale; 14 strips of 14 about the 30 m grid.\n",
             "const OakPlacement OAK_PLACEMENTS[OAK_PLACEMENT_COUNT] = {\n"]
    for k, r in enumerate(rows):
        lines.append("    {%s, %s, %s, %s}, // %d\n" % (tuple(n.cpp() for n in r) + (k,)))
    lines.append("};\n")
    write(os.path.join(out, "OakPlacements.cpp"), "".join(lines))


def write_mushrooms(out, rows):
    lines = [HEADER, '#include "MushroomPlacements.h"\n\n',
             "// x, z, yaw in degrees; 19 strips of 19 about the 20 m grid.\n",
             "const MushroomPlacement MUSHROOM_PLACEMENTS[MUSHROOM_PLACEMENT_COUNT] = {\n"]
    for i, r in enumerate(rows):
        lines.append("    {%s, %s, %s}, // %d\n" % (tuple(n.cpp() for n in r) + (i,)))
    lines.append("};\n")
    write(os.path.join(out, "MushroomPlacements.cpp"), "".join(lines))


def write_bushes(out, rows):
    lines = [HEADER, '#include "BushPlacements.h"\n\n',
             "#include <glm/gtc/matrix_transform.hpp>\n\n",
             "namespace {\n\n",
             "void appendBush(std::vector<glm::mat4>& list, const glm::mat4& base, float x, float z) {\n",
             "    list.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, z)) * base);\n",
             "}\n\n",
             "} // namespace\n\n",
             "// One bush per 10 m cell, column by column in rising x, row by row in\n",
             "// rising z; the columns x = 110, 120 and 130 leave out the row z = 70,\n",
             "// which keeps the south of the pond clear.\n",
             "void appendBushPlacements(std::vector<glm::mat4>& list, const glm::mat4& base) {\n"]
    for k, r in enumerate(rows):
        lines.append("    appendBush(list, base, %s, %s); // %d\n" % (r[0].cpp(), r[1].cpp(), k))
    lines.append("}\n")
    write(os.path.join(out, "BushPlacements.cpp"), "".join(lines))


def write_logs(out):
    lines = [HEADER, '#include "LogPlacements.h"\n\n',
             "// x, z, yaw in degrees, whether the yaw applies. Rows 13, 15 and 16 repeat\n",
             "// rows 7, 8 and 6: those places hold two logs each.\n",
             "const LogPlacement LOG_PLACEMENTS[LOG_PLACEMENT_COUNT] = {\n"]
    for k, (x, z, yaw) in enumerate(LOG_ROWS):
        if yaw is None:
            lines.append("    {%d.0f, %d.0f, 0.0f, false}, // %d\n" % (x, z, k))
        else:
            lines.append("    {%d.0f, %d.0f, %d.0f, true}, // %d\n" % (x, z, yaw, k))
    lines.append("};\n")
    write(os.path.join(out, "LogPlacements.cpp"), "".join(lines))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--out", default=os.path.join(root, "src"))
    ap.add_argument("--check-only", action="store_true", help="make and check, write nothing")
    args = ap.parse_args()

    rng = random.Random(SEED)
    oaks = make_oaks(rng)
    check_oaks(oaks)
    mushrooms = make_mushrooms(rng)
    check_mushrooms(mushrooms)
    bushes = make_bushes(rng, oaks, mushrooms)
    check_bushes(bushes, oaks, mushrooms)
    if args.check_only:
        print("all placement rules hold")
        return
    write_oaks(args.out, oaks)
    write_mushrooms(args.out, mushrooms)
    write_bushes(args.out, bushes)
    write_logs(args.out)
    print("wrote the oak, mushroom, bush and log tables to %s" % args.out)


if __name__ == "__main__":
    main()
