#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""The export read back by real readers of its formats: gpsbabel (GPX, KML), xmllint and
Python's csv module; side by side with gpsbabel's own reading of the NMEA recording; dates,
positions on the grid's edges, and writes that fail.

Usage: export_readers_test.py GPS_CAPTURE CORPUS_DIR [EMULATOR ...]   (run by ctest; the
program is started through EMULATOR and its arguments when given)
"""
import csv
import datetime
import io
import os
import re
import subprocess
import sys
import tempfile
import unittest
from functools import reduce

PROGRAM = CORPUS = None
STYLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "precise.style")
NOBODY = 65534

# Recordings with dates from RMC, from ZDA only (mr-350p, hemi), several talkers (sirfstarv,
# bu353-glonass), high-precision positions (nmea-rtk), and many fixes (telit-he910).
RECORDINGS = ["sirfstarv-nmea", "nmea-rtk", "skytraq-dgps", "telit-he910", "hemi", "mr-350p",
              "bu353-glonass", "garmin17n"]
HEADER = ["time_utc", "latitude", "longitude", "altitude_m", "geoid_separation_m",
          "fix_quality", "satellites", "hdop", "dgps_age_s", "speed_m_s", "course_deg", "talker"]


def run(*args, **kw):
    return subprocess.run(list(args), capture_output=True, **kw)


def export(fmt, src, out, *extra):
    return run(*PROGRAM, "--export", fmt, src, out, *extra)


def sentence(body):
    return "$%s*%02X\r\n" % (body, reduce(lambda a, c: a ^ ord(c), body, 0))


def write_capture(folder, name, bodies):
    path = os.path.join(folder, name)
    with open(path, "w", newline="") as f:
        f.write("".join(sentence(b) for b in bodies))
    return path


def parse_time(text):
    return datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


def babel_points(fmt, path, track=True):
    """Every point gpsbabel reads from path: (lat, lon, alt, time) with 9 decimals."""
    # From KML its timed placemarks (waypoints), not the timeless line (a track).
    args = ["gpsbabel"] + (["-t", "-i", fmt, "-f", path] if track else
                           ["-i", fmt, "-f", path, "-x", "nuketypes,tracks,routes"])
    args += ["-o", "xcsv,style=" + STYLE, "-F", "-"]
    result = run(*args, text=True)
    assert result.returncode == 0, result.stderr
    rows = list(csv.reader(io.StringIO(result.stdout)))[1:]
    return [(float(r[0]), float(r[1]), float(r[2]), parse_time(r[3])) for r in rows]


class Exported(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="gps_export_")

    def tearDown(self):
        subprocess.run(["rm", "-rf", self.dir])

    def out(self, name):
        return os.path.join(self.dir, name)

    def ours(self, src, *extra):
        """Our CSV of src, read with the csv module: the values the other formats must hold."""
        path = self.out("ours.csv")
        result = export("csv", src, path, *extra)
        self.assertEqual(result.returncode, 0, result.stderr)
        header, rows = read_csv(path)
        self.assertEqual(header, HEADER)
        return rows

    def assertSamePoints(self, rows, points, what):
        self.assertEqual(len(points), len(rows), what)
        for row, (lat, lon, alt, time) in zip(rows, points):
            self.assertAlmostEqual(lat, float(row[1]), delta=1e-7, msg=what)
            self.assertAlmostEqual(lon, float(row[2]), delta=1e-7, msg=what)
            if row[3]:
                self.assertAlmostEqual(alt, float(row[3]), delta=1e-3, msg=what)
            self.assertEqual(time, parse_time(row[0]), what)


class RealReaders(Exported):
    def test_csv_as_written(self):
        for name in RECORDINGS:
            with self.subTest(name):
                rows = self.ours(os.path.join(CORPUS, name + ".gps"))
                self.assertGreater(len(rows), 0)
                with open(self.out("ours.csv"), "rb") as f:
                    raw = f.read()
                raw.decode("utf-8")
                self.assertEqual(raw.count(b"\r\n"), len(rows) + 1)  # RFC 4180 line ends
                for row in rows:
                    self.assertEqual(len(row), len(HEADER))
                    self.assertRegex(row[0], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3})?Z$")
                    for value in row[1:3]:
                        self.assertRegex(value, r"^-?\d{1,3}\.\d{7,}$")

    def test_gpx_and_kml_read_back(self):
        for name in RECORDINGS:
            with self.subTest(name):
                src = os.path.join(CORPUS, name + ".gps")
                rows = self.ours(src)
                for fmt in ("gpx", "kml"):
                    path = self.out("ours." + fmt)
                    result = export(fmt, src, path)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    lint = run("xmllint", "--noout", path, text=True)
                    self.assertEqual(lint.returncode, 0, lint.stderr)
                    # KML's timed placemarks are gpsbabel's waypoints; GPX's points its track.
                    self.assertSamePoints(rows, babel_points(fmt, path, fmt == "gpx"),
                                          name + "." + fmt)
                # The reading the unicsv format gives: positions to its 6 decimals.
                uni = run("gpsbabel", "-t", "-i", "gpx", "-f", self.out("ours.gpx"),
                          "-o", "unicsv", "-F", "-", text=True)
                table = list(csv.DictReader(io.StringIO(uni.stdout)))
                self.assertEqual(len(table), len(rows))
                for row, back in zip(rows, table):
                    self.assertAlmostEqual(float(back["Latitude"]), float(row[1]), delta=5e-7)
                    self.assertAlmostEqual(float(back["Longitude"]), float(row[2]), delta=5e-7)
                    when = parse_time(row[0])
                    self.assertEqual(back["Date"], when.strftime("%Y/%m/%d"))
                    self.assertTrue(back["Time"].startswith(when.strftime("%H:%M:%S")))
                    if row[3]:
                        self.assertAlmostEqual(float(back["Altitude"]), float(row[3]),
                                               delta=0.05)

    def test_side_by_side_with_gpsbabel(self):
        # gpsbabel makes a point of every RMC and GGA with a position, merged by time; we make
        # one of every usable GGA. So each of our points is one of gpsbabel's, and each of
        # gpsbabel's that we lack has no usable GGA (none, quality 0, a damaged checksum).
        for name in ("telit-he910", "skytraq-dgps", "haicom-305N", "motorola-t805"):
            with self.subTest(name):
                src = os.path.join(CORPUS, name + ".gps")
                ref = self.out("ref.gpx")
                made = run("gpsbabel", "-i", "nmea", "-f", src, "-o", "gpx", "-F", ref)
                self.assertEqual(made.returncode, 0, made.stderr)
                theirs = {p[3]: p for p in babel_points("gpx", ref)}
                rows = self.ours(src)
                self.assertGreater(len(rows), 0)
                for row in rows:
                    when = parse_time(row[0])
                    self.assertIn(when, theirs, name)
                    self.assertAlmostEqual(theirs[when][0], float(row[1]), delta=1e-7)
                    self.assertAlmostEqual(theirs[when][1], float(row[2]), delta=1e-7)
                usable = set()
                with open(src, "rb") as f:
                    for line in f.read().decode("latin-1").splitlines():
                        m = re.match(r"^\$(..GGA,(\d{6}(?:\.\d+)?),[^*]*)\*([0-9A-F]{2})$", line)
                        if not m or reduce(lambda a, c: a ^ ord(c), m.group(1), 0) != int(
                                m.group(3), 16):
                            continue
                        fields = m.group(1).split(",")
                        if fields[2] and fields[6] not in ("0", ""):
                            usable.add(m.group(2))
                ours = {parse_time(r[0]) for r in rows}
                for when in set(theirs) - ours:
                    self.assertNotIn(when.strftime("%H%M%S"),
                                     {u[:6] for u in usable}, (name, when))


class Dates(Exported):
    GGA = "GPGGA,%s,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"

    def times(self, bodies, *extra):
        src = write_capture(self.dir, "in.gps", bodies)
        return [r[0] for r in self.ours(src, *extra)]

    def test_across_midnight(self):
        self.assertEqual(
            self.times(["GPRMC,235959,A,4807.038,N,01131.000,E,0.0,0.0,311299,,",
                        self.GGA % "235959", self.GGA % "000000.50", self.GGA % "000001"]),
            ["1999-12-31T23:59:59Z", "2000-01-01T00:00:00.500Z", "2000-01-01T00:00:01Z"])

    def test_no_date_anywhere(self):
        bodies = [self.GGA % "235959", "GPRMC,235959,V,,,,,,,010180,,", self.GGA % "000000"]
        src = write_capture(self.dir, "in.gps", bodies)
        for fmt in ("gpx", "kml", "csv"):
            out = self.out("out." + fmt)
            result = export(fmt, src, out)
            self.assertEqual(result.returncode, 2)
            self.assertIn(b"has no date", result.stderr)
            self.assertIn(b"--date YYYY-MM-DD", result.stderr)
            self.assertFalse(os.path.exists(out))
        self.assertEqual(self.times(bodies, "--date", "2024-02-28"),
                         ["2024-02-28T23:59:59Z", "2024-02-29T00:00:00Z"])

    def test_date_not_carried_across_a_jump_of_time(self):
        # Two recordings glued: the first without a date, the second's time 12 hours earlier.
        bodies = [self.GGA % "220000", self.GGA % "220001", self.GGA % "100000",
                  "GPRMC,100000,A,4807.038,N,01131.000,E,0.0,0.0,150624,,"]
        src = write_capture(self.dir, "in.gps", bodies)
        out = self.out("out.gpx")
        result = export("gpx", src, out)
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"--date YYYY-MM-DD", result.stderr)
        self.assertFalse(os.path.exists(out))
        self.assertEqual(self.times(bodies, "--date", "2020-01-01"),
                         ["2020-01-01T22:00:00Z", "2020-01-01T22:00:01Z", "2024-06-15T10:00:00Z"])

    def test_date_from_zda_only(self):
        self.assertEqual(self.times([self.GGA % "120000", "GPZDA,120000,05,07,2012,,",
                                     self.GGA % "120001"]),
                         ["2012-07-05T12:00:00Z", "2012-07-05T12:00:01Z"])
        # A date the capture has wins over --date.
        self.assertEqual(self.times([self.GGA % "120000", "GPZDA,120000,05,07,2012,,"],
                                    "--date", "2020-01-01"), ["2012-07-05T12:00:00Z"])


class Positions(Exported):
    # (latitude field, hemisphere, longitude field, hemisphere, degrees, degrees)
    CASES = [("0000.0000", "N", "00000.0000", "E", 0.0, 0.0),      # equator, prime meridian
             ("0000.0000", "S", "03000.0000", "W", 0.0, -30.0),
             ("0030.0000", "N", "00000.0000", "W", 0.5, 0.0),
             ("8959.9999", "N", "17959.9999", "E", 89 + 59.9999 / 60, 179 + 59.9999 / 60),
             ("8959.9999", "S", "17959.9999", "W", -(89 + 59.9999 / 60), -(179 + 59.9999 / 60)),
             ("3351.12345678", "S", "15112.87654321", "W",
              -(33 + 51.12345678 / 60), -(151 + 12.87654321 / 60))]

    def test_edges_of_the_grid(self):
        bodies = ["GPZDA,120000,05,07,2012,,"]
        for i, (lat, ns, lon, ew, _, _) in enumerate(self.CASES):
            bodies.append("GPGGA,1200%02d,%s,%s,%s,%s,1,08,0.9,%.1f,M,46.9,M,,"
                          % (i, lat, ns, lon, ew, 100.5 - 100 * i))
        src = write_capture(self.dir, "in.gps", bodies)
        for fmt in ("gpx", "kml"):
            path = self.out("out." + fmt)
            self.assertEqual(export(fmt, src, path).returncode, 0)
            self.assertEqual(run("xmllint", "--noout", path).returncode, 0)
            points = babel_points(fmt, path, fmt == "gpx")
            self.assertEqual(len(points), len(self.CASES))
            for (_, _, _, _, lat, lon), (blat, blon, alt, _), i in zip(
                    self.CASES, points, range(len(points))):
                self.assertAlmostEqual(blat, lat, delta=1e-7, msg=fmt)
                self.assertAlmostEqual(blon, lon, delta=1e-7, msg=fmt)
                self.assertAlmostEqual(alt, 100.5 - 100 * i, delta=1e-3)
        rows = self.ours(src)
        self.assertEqual([r[1] for r in rows[:3]], ["0.000000000", "0.000000000", "0.500000000"])


class Failures(Exported):
    SRC = "telit-he910.gps"  # about 130 kB of GPX

    def old_file(self, path):
        with open(path, "w") as f:
            f.write("old contents\n")

    def assertOnlyOldFile(self, folder, path):
        self.assertEqual(os.listdir(folder), [os.path.basename(path)])
        with open(path) as f:
            self.assertEqual(f.read(), "old contents\n")

    def test_exit_statuses(self):
        self.assertEqual(export("gpx", self.out("missing.gps"), self.out("x.gpx")).returncode, 2)
        self.assertEqual(export("gpx", self.dir, self.out("x.gpx")).returncode, 2)
        none = export("gpx", os.path.join(CORPUS, "holux-gm-210.gps"), self.out("x.gpx"))
        self.assertEqual(none.returncode, 1)
        self.assertIn(b"12 skipped", none.stderr)
        self.assertEqual(os.listdir(self.dir), [])
        src = os.path.join(CORPUS, self.SRC)
        to_stdout = export("csv", src, "-")
        self.assertEqual(to_stdout.returncode, 0)
        self.assertRegex(to_stdout.stderr.decode(), r"187 fixes written to standard output, 37 skipped")
        self.assertTrue(to_stdout.stdout.startswith(b"time_utc,latitude,"))
        self.assertEqual(export("csv", src, "/dev/null").returncode, 2)  # not a regular file
        # --talker takes only that talker's sentences.
        self.assertEqual(export("csv", src, "-", "--talker", "GN").returncode, 1)

    @unittest.skipUnless(os.geteuid() == 0, "needs root to drop to another user")
    def test_read_only_folder(self):
        os.chmod(self.dir, 0o755)
        target = self.out("track.gpx")
        self.old_file(target)
        os.chmod(self.dir, 0o555)

        def as_nobody():
            os.setgid(NOBODY)
            os.setuid(NOBODY)

        result = subprocess.run(PROGRAM + ["--export", "gpx", os.path.join(CORPUS, self.SRC),
                                           target], capture_output=True, preexec_fn=as_nobody)
        os.chmod(self.dir, 0o755)
        self.assertEqual(result.returncode, 2)
        self.assertIn(b"Permission denied", result.stderr)
        self.assertOnlyOldFile(self.dir, target)

    @unittest.skipUnless(os.geteuid() == 0, "needs root to mount a file system")
    def test_full_file_system(self):
        # A 16 KiB tmpfs in a mount namespace of the test's own: the GPX does not fit.
        mount = self.out("small")
        os.mkdir(mount)
        script = ('m=$1 src=$2; shift 2; mount -t tmpfs -o size=16k tmpfs "$m" &&'
                  ' printf "old contents\\n" > "$m/t.gpx" && { "$@" --export gpx "$src" "$m/t.gpx";'
                  ' echo "status $?"; ls -a "$m"; cat "$m/t.gpx"; }')
        result = run("unshare", "-m", "--propagation", "private", "sh", "-c", script, "sh", mount,
                     os.path.join(CORPUS, self.SRC), *PROGRAM, text=True)
        self.assertIn("No space left on device", result.stderr)
        self.assertEqual(result.stdout.split("\n"),
                         ["status 2", ".", "..", "t.gpx", "old contents", ""])


def main():
    global PROGRAM, CORPUS
    PROGRAM, CORPUS = sys.argv[3:] + [sys.argv[1]], sys.argv[2]
    unittest.main(argv=[sys.argv[0]], verbosity=1)


if __name__ == "__main__":
    main()
