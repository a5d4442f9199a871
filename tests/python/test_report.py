"""tinta.report draws the page tinta-rate report draws, in each format."""

import os
import shutil
import stat
import subprocess
import xml.etree.ElementTree as ElementTree

import numpy as np
import pytest

import tinta
from conftest import LIGHTS

needs_poppler = pytest.mark.skipif(shutil.which("pdftotext") is None, reason="poppler-utils is not installed")


def pdf_text(path):
    return subprocess.run(["pdftotext", "-layout", str(path), "-"], capture_output=True, text=True,
                          check=True).stdout


@needs_poppler
@pytest.mark.parametrize("light", ["CIE-F2.spd", "meters/meter-led.xls", "meters/warm-led-5nm.csv"])
def test_the_page_is_the_one_tinta_rate_draws(tmp_path, tinta_rate_program, light):
    source = str(LIGHTS / light)
    done = subprocess.run([str(tinta_rate_program), "report", "--into", str(tmp_path), source],
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    (drawn,) = tmp_path.glob("*.pdf")
    expected = pdf_text(drawn)

    from_path = tinta.report(source, tmp_path / "from path.pdf")
    assert from_path == tmp_path / "from path.pdf"
    assert pdf_text(from_path) == expected
    # A Spectrum of tinta.read carries everything but the file's name.
    (spectrum,) = tinta.read(source)
    from_spectrum = pdf_text(tinta.report(spectrum, tmp_path / "spectrum.pdf"))
    assert source in expected and source not in from_spectrum
    def words(text):  # the layout's spacing follows the longest line, the file's
        return [line.split() for line in text.splitlines() if line.strip() and "spectral " not in line]
    assert words(from_spectrum) == words(expected)


def test_the_format_follows_the_extension_and_the_sizes_are_documented(tmp_path):
    values = np.full(39, 100, dtype=np.float32)
    png = tinta.report(values, tmp_path / "equal.PNG", paper="letter")
    header = png.read_bytes()[:24]
    assert header[1:4] == b"PNG"
    assert (int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")) == (1275, 1650)
    svg = tinta.report(values, str(tmp_path / "equal.svg"))
    root = ElementTree.parse(svg).getroot()
    assert root.tag.endswith("svg") and root.get("width") == "595.275591pt"
    assert tinta.report(values, tmp_path / "page", format="pdf").read_bytes()[:5] == b"%PDF-"
    assert (tmp_path / "page").stat().st_size <= 300 * 1024


@pytest.mark.parametrize("light, kwargs, error, match", [
    (np.ones(38), {}, ValueError, r"shape \(39,\)"),
    (np.full(39, np.nan), {}, ValueError, "not a finite"),
    (np.ones(39), {"format": "jpeg"}, ValueError, "format must be"),
    (np.ones(39), {"paper": "a5"}, ValueError, "paper must be"),
    (np.zeros(39), {}, ValueError, "cannot be rated"),
])
def test_refusals(tmp_path, light, kwargs, error, match):
    with pytest.raises(error, match=match):
        tinta.report(light, tmp_path / "page.pdf", **kwargs)
    assert not (tmp_path / "page.pdf").exists()


def test_a_file_of_many_lights_and_a_folder_that_cannot_hold_the_page(tmp_path):
    table = tmp_path / "two.csv"
    table.write_text("".join(f"{name}," + ",".join(["50"] * 39) + "\n" for name in ("a", "b")))
    with pytest.raises(ValueError, match="holds 2 lights"):
        tinta.report(table, tmp_path / "page.pdf")
    with pytest.raises(OSError, match="No such file or directory"):
        tinta.report(np.ones(39), tmp_path / "missing" / "page.pdf")


def test_a_path_of_bytes_and_a_pipe_at_the_path(tmp_path):
    # bytes that are not UTF-8 name the file as given; the page names the light with U+FFFD
    page = tinta.report(np.ones(39), bytes(tmp_path) + b"/lamp\xff.pdf")
    assert page == bytes(tmp_path) + b"/lamp\xff.pdf"
    assert (tmp_path / "lamp\udcff.pdf").read_bytes()[:5] == b"%PDF-"
    pipe = tmp_path / "pipe.pdf"
    os.mkfifo(pipe)
    with pytest.raises(OSError, match="it is a pipe"):
        tinta.report(np.ones(39), pipe)
    assert stat.S_ISFIFO(os.lstat(pipe).st_mode)


def test_tinta_rate_report_runs_the_tinta_report_beside_the_real_program(tmp_path, tinta_rate_program):
    # tinta-rate itself loads no drawing library; its report command is tinta-report.
    libraries = subprocess.run(["ldd", str(tinta_rate_program)], capture_output=True, text=True,
                               check=True).stdout
    assert "libcairo" not in libraries and "libpango" not in libraries
    # A link to tinta-rate elsewhere finds tinta-report beside the program it names.
    (tmp_path / "bin").mkdir()
    link = tmp_path / "bin" / "tinta-rate"
    link.symlink_to(tinta_rate_program.resolve())
    done = subprocess.run([str(link), "report", "--help"], capture_output=True, text=True, check=False)
    assert (done.returncode, done.stderr) == (0, "")
    assert done.stdout.startswith("Usage: tinta-rate report ")
    # A copy without it says which program is missing.
    alone = tmp_path / "tinta-rate"
    shutil.copy2(tinta_rate_program, alone)
    done = subprocess.run([str(alone), "report", "--help"], capture_output=True, text=True, check=False)
    assert (done.returncode, done.stdout) == (1, "")
    assert done.stderr == f"tinta-rate: cannot start {tmp_path / 'tinta-report'}: No such file or directory\n"
