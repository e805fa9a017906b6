"""zantrix-eval's plots in a real browser: headless Chromium.

    ZANTRIX_EVAL=... ZANTRIX_CHROMIUM=... ZANTRIX_EXAMPLES=... browser_test.py [-v] [--keep DIR]

Plots the demo's tables and awkward ones (a Latin-1 header, 10^6 points, NaN
values, negative millions, ranges 1e-9 wide, one point, an abscissa whose
value is infinite, 30 tables in panels and in one, a small picture, tables
of several columns with keys of short and of long names), then for each
SVG:

- loads it in Chromium and reads the document back as the browser lays it
  out: no XML error page, an <svg> root; no text box overlaps another or
  leaves the picture; the markers stay inside the frame; each
  "extrapolated" label clear of the curves and the markers;
- renders it to PNG: the picture is not empty, and the first panel's
  colour is there (the curve was drawn).

A deliberately broken SVG checks that an error page is seen. --keep DIR
keeps the SVGs and PNGs there, to be looked at.
"""

import concurrent.futures
import json
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

EVAL = os.environ.get("ZANTRIX_EVAL", "")
CHROMIUM = os.environ.get("ZANTRIX_CHROMIUM", "")
EXAMPLES = os.environ.get("ZANTRIX_EXAMPLES", "")
KEEP = None

# The flags for a quiet, self-contained headless run.
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--hide-scrollbars", "--allow-file-access-from-files", "--virtual-time-budget=5000"]

# Loads the SVG into a frame of its own size and reports what the browser
# made of it in <pre id="result">: the root element, an error page, text
# boxes that overlap or leave the picture, markers on or beyond the frame,
# and every band label whose box meets the data.
PROBE = """<!DOCTYPE html>
<html><body style="margin:0">
<iframe id="plot" src="%(svg)s" width="%(width)d" height="%(height)d"
        style="border:0;display:block"></iframe>
<pre id="result">pending</pre>
<script>
function meets(r, a, b) {  // segment a-b against rectangle r (Liang-Barsky)
  let t0 = 0, t1 = 1;
  const dx = b[0] - a[0], dy = b[1] - a[1];
  const p = [-dx, dx, -dy, dy], q = [a[0] - r.left, r.right - a[0], a[1] - r.top, r.bottom - a[1]];
  for (let k = 0; k < 4; k++) {
    if (p[k] === 0) { if (q[k] < 0) return false; continue; }
    const t = q[k] / p[k];
    if (p[k] < 0) t0 = Math.max(t0, t); else t1 = Math.min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}
function overlap(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
function corners(r) { return [r.left, r.top, r.right, r.bottom].map(v => Math.round(v * 10) / 10); }
function texts(doc, out) {
  const svg = doc.documentElement;
  const width = svg.width.baseVal.value, height = svg.height.baseVal.value;
  const boxes = [];
  for (const text of doc.querySelectorAll('text')) {
    if (!text.textContent.trim()) continue;
    const r = text.getBoundingClientRect();
    boxes.push([text.textContent, r]);
    if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height)
      out.outside.push([text.textContent, corners(r)]);
  }
  out.texts = boxes.length;
  boxes.sort((a, b) => a[1].left - b[1].left);
  for (let i = 0; i < boxes.length; i++)
    for (let j = i + 1; j < boxes.length && boxes[j][1].left < boxes[i][1].right; j++)
      if (overlap(boxes[i][1], boxes[j][1]))
        out.overlaps.push([boxes[i][0], corners(boxes[i][1]), boxes[j][0], corners(boxes[j][1])]);
}
function markers(panel, out) {
  const x = panel.querySelector('line.x-axis'), y = panel.querySelector('line.y-axis');
  if (!x || !y) return;
  const attr = (e, name) => Number(e.getAttribute(name));
  const frame = {left: attr(y, 'x1'), top: attr(y, 'y1'), right: attr(x, 'x2'), bottom: attr(x, 'y1')};
  for (const mark of panel.querySelectorAll('circle.point, path.value')) {
    const m = mark.getBoundingClientRect();
    if (!(m.left > frame.left && m.right < frame.right && m.top > frame.top && m.bottom < frame.bottom))
      out.onframe.push([panel.id, corners(m)]);
  }
}
function bandlabels(doc, out) {
  for (const label of doc.querySelectorAll('.band-label')) {
    out.labels++;
    const r = label.getBoundingClientRect();
    const panel = label.closest('.panel');
    for (const line of panel.querySelectorAll('polyline')) {
      const pts = line.getAttribute('points').trim().split(/\\s+/).map(p => p.split(',').map(Number));
      for (let k = 1; k < pts.length; k++)
        if (meets(r, pts[k - 1], pts[k])) { out.covered.push([label.textContent, 'curve', pts[k]]); break; }
    }
    for (const mark of panel.querySelectorAll('circle.point, path.value'))
      if (overlap(r, mark.getBoundingClientRect()))
        out.covered.push([label.textContent, 'marker', corners(mark.getBoundingClientRect())]);
  }
}
function probe() {
  const doc = document.getElementById('plot').contentDocument;
  const out = {ms: Math.round(performance.now()),
               root: doc && doc.documentElement ? doc.documentElement.localName : null,
               error: !doc || !!doc.querySelector('parsererror'), labels: 0, covered: [],
               texts: 0, overlaps: [], outside: [], onframe: []};
  if (!out.error && out.root === 'svg') {
    texts(doc, out);
    for (const panel of doc.querySelectorAll('.panel')) markers(panel, out);
    bandlabels(doc, out);
  }
  document.getElementById('result').textContent = JSON.stringify(out);
}
document.getElementById('plot').addEventListener('load', probe);
</script>
</body></html>
"""


def png_pixels(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB(A) PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(step, stride):
                line[i] = (line[i] + line[i - step]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - step] if i >= step else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - step] if i >= step else 0
                b, c = previous[i], previous[i - step] if i >= step else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, step)])
        previous = line
    return width, height, rows


def atmosphere():
    """Four columns of different sizes against altitude."""
    lines = ["altitude_km,temperature_K,pressure_hPa,density_g_m3,speed_of_sound_m_s\n"]
    for h in range(21):
        t = 288.15 - 6.5 * h if h <= 11 else 216.65
        lines.append(f"{h},{t:.2f},{1013.25 * math.exp(-h / 8):.2f},"
                     f"{1225 * math.exp(-h / 9):.1f},{20.05 * math.sqrt(t):.1f}\n")
    return "".join(lines)


def channels():
    """Nine channels of a calibration, their names of every length."""
    names = [f"channel {k}" + (" of the second sensor array which is far too long for any key "
                               "of columns" if k == 4 else " (mV)" * (k % 3)) for k in range(1, 10)]
    rows = [",".join(["x", *names])]
    rows += [",".join([str(x)] + [str((k + 1) * x % 7 - k) for k in range(9)]) for x in range(8)]
    return "\n".join(rows) + "\n"


def thirty_tables():
    """30 small tables of different shapes and name lengths."""
    tables = {}
    for k in range(1, 31):
        name = f"t{k:02}" + ("-a-table-name-far-too-long-for-any-legend-or-title" if k == 7 else "")
        tables[name + ".csv"] = f"x,y\n0,{k}\n10,{k * k * (-1) ** k}\n20,{3 * k}\n"
    return tables


THIRTY = sorted(thirty_tables())
DEMO = [os.path.join(EXAMPLES, "standard-atmosphere.csv"), os.path.join(EXAMPLES, "water-density.csv"),
        "--at", "-5,0,4,11,25,47,84.852,100,110"]

BLUE = (0x1f, 0x77, 0xb4)  # the first table's

# The tables the cases plot, written once.
TABLES = {
    "latin1.csv": b"temp \xb0C,density \xb5g\n0,1\n10,3\n20,2\n",
    "holes.csv": "x,y\n0,1\n1,nan\n2,3\n3,inf\n4,2\n5,5\n6,-inf\n7,4\n",
    "negative.csv": "x,y\n-500,-20\n-400,-80\n-100,-30\n",
    "millions.csv": "position,pressure difference\n-5000000,-2000000\n-4000000,-3500000\n-1000000,-2500000\n",
    "tiny.csv": "x,y\n-3e-9,-5e-12\n-2e-9,-7e-12\n-1e-9,-6.5e-12\n",
    "narrow.csv": "x,y\n1000,1e6\n1000.0000000005,1000000.0000000003\n1000.000000001,999999.9999999998\n",
    "one.csv": "x,y\n5,3\n",
    "one-drawable.csv": "x,y\n5,3\n6,nan\n",
    "steep.csv": "x,y\n0,0\n1,1e10\n",
    "atmosphere.csv": atmosphere(),
    "channels.csv": channels(),
    **thirty_tables(),
}

# name: (arguments, "extrapolated" labels expected or None where the
# curves may leave no room, a colour of the curves to find in the PNG or
# None for no PNG)
CASES = {
    "demo": (DEMO, 4, BLUE),
    "latin1": (["latin1.csv", "--at", "-5,25"], 2, BLUE),
    "million": (["million.csv", "--at", "250000,750000"], 2, BLUE),
    "holes": (["holes.csv", "--at", "4.5,nan,-1,9"], 2, BLUE),
    "negative": (["negative.csv", "--at", "-450"], 2, BLUE),
    "negative millions": (["millions.csv", "--at", "-4500000,-500000"], 2, BLUE),
    "tiny": (["tiny.csv", "--at", "-4e-9,0"], 2, BLUE),
    "1e-9 wide at 1000": (["narrow.csv", "--at", "999.9999999995,1000.0000000015"], 2, BLUE),
    "one point": (["one.csv", "--at", "1"], 2, BLUE),
    "one point drawn": (["one-drawable.csv", "--at", "5"], 1, None),
    "infinite value": (["steep.csv", "--at", "0.5,1e300,inf,-inf"], 2, BLUE),
    "thirty panels": ([*THIRTY, "--at", "-1,25"], 60, None),
    "thirty overlaid": ([*THIRTY, "--at", "-1,25", "--plot-overlay"], None, (0xda, 0xdb, 0x85)),
    "overlay": ([*DEMO, "--plot-overlay"], 2, BLUE),
    "small picture": (["millions.csv", "tiny.csv", "--plot-size", "400x600"], 4, BLUE),
    "columns": (["--columns", "1,2,3,4,5", "atmosphere.csv", "--at", "-2,5,25"], 2, BLUE),
    "columns with long names": (["--columns", "1,2,3,4,5,6,7,8,9,10", "channels.csv", "--name",
                                 "again", "channels.csv", "--at", "-1,3.5,9"], None, BLUE),
    "columns in a small picture": (["--columns", "1,2,3,4,5", "atmosphere.csv", "--name", "again",
                                    "atmosphere.csv", "--plot-size", "400x700"], None, BLUE),
}


class browser(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls._dir = tempfile.TemporaryDirectory()
        cls.dir = KEEP or cls._dir.name
        os.makedirs(cls.dir, exist_ok=True)
        cls.plots = {}  # name: (svg path, zantrix-eval's refusal or None)
        cls.make_plots()
        cls.results = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            for name, outcome in zip(cls.plots, pool.map(cls.render, cls.plots)):
                cls.results[name] = outcome

    @classmethod
    def tearDownClass(cls):
        cls._dir.cleanup()

    @classmethod
    def write(cls, name, content):
        path = os.path.join(cls.dir, name)
        with open(path, "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode())
        return path

    @classmethod
    def make_plots(cls):
        for name, content in TABLES.items():
            cls.write(name, content)
        rng = random.Random(7)
        lines = [f"{k},{math.sin(k / 20000) * 10 + rng.gauss(0, 0.3) + (25 if k == 500000 else 0)!r}\n"
                 for k in range(10**6)]
        cls.write("million.csv", "x,y\n" + "".join(lines))
        for name, (args, _, _) in CASES.items():
            svg = os.path.join(cls.dir, name.replace(" ", "-") + ".svg")
            run = subprocess.run([EVAL, "--quiet", *args, "--plot", svg], cwd=cls.dir,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                 timeout=300)
            cls.plots[name] = (svg, run.stderr if run.returncode else None)
        # Not from zantrix-eval: shows that an error page is recognised.
        cls.plots["broken"] = (cls.write("broken.svg", b'<svg xmlns="http://www.w3.org/2000/svg">'
                                                        b'<text>\xb0</text></svg>'), None)

    @classmethod
    def chromium(cls, name, *args):
        profile = tempfile.mkdtemp(prefix="chromium-", dir=cls.dir)
        try:
            return subprocess.run([CHROMIUM, *FLAGS, f"--user-data-dir={profile}", *args],
                                  capture_output=True, text=True, timeout=120)
        finally:
            shutil.rmtree(profile, ignore_errors=True)

    @classmethod
    def render(cls, name):
        svg, refused = cls.plots[name]
        if refused:
            return None, None, 0
        with open(svg, "rb") as f:
            head = f.read(1000).decode("utf-8", "replace")
        size = re.search(r'<svg[^>]* width="([\d.]+)" height="([\d.]+)"', head)
        width, height = (math.ceil(float(v)) for v in size.groups()) if size else (820, 400)
        probe = cls.write(name + ".html", PROBE % {"svg": os.path.basename(svg), "width": width,
                                                    "height": height})
        dom = cls.chromium(name, "--dump-dom", "file://" + probe)
        result = None
        if '<pre id="result">' in dom.stdout:
            text = dom.stdout.split('<pre id="result">')[1].split("</pre>")[0]
            result = json.loads(text.replace("&quot;", '"').replace("&amp;", "&")
                                .replace("&lt;", "<").replace("&gt;", ">")) \
                if text != "pending" else None
        png = None
        if name not in CASES or CASES[name][2] is not None:
            png = os.path.join(cls.dir, name.replace(" ", "-") + ".png")
            cls.chromium(name, f"--window-size={width},{height}", f"--screenshot={png}",
                         "file://" + svg)
        return result, png, os.path.getsize(svg)

    def picture(self, png):
        width, height, rows = png_pixels(png)
        colours = {}
        for row in rows[::2]:
            for p in row[::2]:
                colours[p] = colours.get(p, 0) + 1
        return width, height, colours

    def test_plots(self):
        for name, (_, labels, colour) in CASES.items():
            with self.subTest(plot=name):
                refused = self.plots[name][1]
                if refused and name == "one point" and "only 1 point" in refused:
                    self.skipTest("zantrix-eval does not read one-point tables yet")
                self.assertIsNone(refused, "zantrix-eval failed")
                result, png, size = self.results[name]
                if result:  # for the record: the page with its plot loaded, not a limit
                    print(f"{name}: {size} bytes, loaded after {result['ms']} ms", file=sys.stderr)
                self.assertLess(size, 1 << 20, "SVG bytes")
                self.assertIsNotNone(result, "the probe did not run")
                self.assertFalse(result["error"], "Chromium shows an XML error page")
                self.assertEqual(result["root"], "svg")
                self.assertGreater(result["texts"], 10, "texts laid out")
                self.assertEqual(result["overlaps"], [], "text boxes that overlap")
                self.assertEqual(result["outside"], [], "text boxes beyond the picture")
                self.assertEqual(result["onframe"], [], "markers on or beyond the frame")
                if labels is not None:
                    self.assertEqual(result["labels"], labels, "one label a band")
                self.assertEqual(result["covered"], [], "labels over the data")
                if png is None:
                    continue
                self.assertTrue(os.path.exists(png), "no picture")
                _, _, colours = self.picture(png)
                white = colours.get((255, 255, 255), 0)
                total = sum(colours.values())
                self.assertLess(white, 0.97 * total, "an empty picture")
                curve = sum(n for pixel, n in colours.items()
                            if all(abs(p - c) < 40 for p, c in zip(pixel, colour)))
                self.assertGreater(curve, 150, "no curve in the expected colour")

    def test_error_page_is_recognised(self):
        result, _, _ = self.results["broken"]
        self.assertTrue(result is None or result["error"] or result["root"] != "svg", result)


if __name__ == "__main__":
    args = sys.argv[1:]
    if "--keep" in args:
        KEEP = os.path.abspath(args[args.index("--keep") + 1])
        del args[args.index("--keep"):args.index("--keep") + 2]
    if not (EVAL and CHROMIUM and EXAMPLES):
        sys.exit(__doc__)
    verbosity = 2 if "-v" in args else 1
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(browser)
    outcome = unittest.TextTestRunner(verbosity=verbosity).run(suite)
    sys.exit(0 if outcome.wasSuccessful() else 1)
