"""tinta.read takes every layout tinta-rate reads; rating what it gives
equals tinta-rate on the same files, bit for bit."""

import shutil
import subprocess
import warnings

import numpy as np
import pytest

import tinta
from conftest import LIGHTS, run_tinta_rate

NM = np.arange(360, 831, 5)


def power(nm, peak):
    return np.round(np.exp(-(((nm - peak) / 70.0) ** 2)) + 0.05, 5)


def two_column(nm, values, separator=",", decimal="."):
    return "nm{0}power\n".format(separator) + "".join(
        f"{w}{separator}{str(v).replace('.', decimal)}\n" for w, v in zip(nm, values))


# name: (file name, text, the lights it holds)
FILES = {
    "two-column text": ("lamp.txt", two_column(NM, power(NM, 560)), ["lamp"]),
    "semicolons, decimal commas": ("comma.csv", two_column(NM, power(NM, 500), ";", ","), ["comma"]),
    "spectral table": ("table.csv", "nm,warm,cool\n" + "".join(
        f"{w},{a},{b}\n" for w, a, b in zip(NM, power(NM, 600), power(NM, 470))), ["warm", "cool"]),
    "TM-27-14 XML": ("lamp.spdx", '<?xml version="1.0"?>\n<IESTM2714 xmlns="iestm2714"><Header>'
                     "<Description>a test lamp</Description></Header><SpectralDistribution>"
                     "<SpectralQuantity>relative</SpectralQuantity>" + "".join(
                         f'<SpectralData wavelength="{w}">{v}</SpectralData>' for w, v in zip(NM, power(NM, 540)))
                     + "</SpectralDistribution></IESTM2714>\n", ["lamp"]),
    "UPRtek export": ("meter.xls", "CCT\t4000\n" + "".join(
        f"{w}nm\t{v}\n" for w, v in zip(range(380, 781), power(np.arange(380, 781), 580))), ["meter"]),
}


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("spectra")
    for name, text, _ in FILES.values():
        (folder / name).write_text(text)
    shutil.copy(LIGHTS / "CIE-F2.spd", folder / "F2.spd")
    (folder / "rows.csv").write_text("name," + ",".join(f"nm{w}" for w in tinta.BANDS_NM) + "\n"
                                     + "".join(f"row{i}," + ",".join(str(v) for v in power(tinta.BANDS_NM, p)) + "\n"
                                               for i, p in enumerate((450, 550, 650))))
    return folder


def rate_as_read(spectrum):
    return tinta.rate(spectrum.values[np.newaxis], wavelengths=spectrum.wavelengths, quantity=spectrum.quantity)


@pytest.mark.parametrize("layout", list(FILES))
def test_measured_files_rate_as_tinta_rate_rates_them(layout, files, tinta_rate_program):
    file_name, _, names = FILES[layout]
    lights = tinta.read(files / file_name)
    rows, stderr = run_tinta_rate(tinta_rate_program, files / file_name)
    assert [light.name for light in lights] == names == [row["name"] for row in rows], stderr
    for light, row in zip(lights, rows):
        assert light.wavelengths.dtype == light.values.dtype == np.float32
        assert len(light.wavelengths) == len(light.values)
        result = rate_as_read(light)
        assert list(result) == [key for key in row if key not in ("name", "file")] + ["error"]
        for key in tinta.MEASURED_KEYS[:-1]:
            want = np.array(row[key], dtype=np.float32)
            np.testing.assert_array_equal(result[key][0].view(np.uint32), want.view(np.uint32), err_msg=key)


@pytest.mark.parametrize("file_name, names", [("F2.spd", ["F2"]), ("rows.csv", ["row0", "row1", "row2"])])
def test_records_are_read_without_wavelengths(file_name, names, files, tinta_rate_program):
    lights = tinta.read(files / file_name)
    rows, _ = run_tinta_rate(tinta_rate_program, files / file_name)
    assert [light.name for light in lights] == names == [row["name"] for row in rows]
    for light, row in zip(lights, rows):
        assert light.wavelengths is None and light.values.shape == (39,)
        result = rate_as_read(light)
        assert list(result) == list(tinta.KEYS)
        for key in tinta.KEYS[:-1]:
            want = np.array(row[key], dtype=np.float32)
            np.testing.assert_array_equal(result[key][0].view(np.uint32), want.view(np.uint32), err_msg=key)


def test_an_imported_light_is_read_as_its_measurement(tmp_path, tinta_rate_program):
    """tinta-rate import keeps the meter's spectrum beside NAME.spd; tinta.read
    gives it back, and rating it matches tinta-rate on the .spd, at 1 nm too."""
    done = subprocess.run([str(tinta_rate_program), "import", "--into", str(tmp_path), str(LIGHTS / "meters" / "meter-led.xls")],
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    (light,) = tinta.read(tmp_path / "meter-led.spd")
    (measured,) = tinta.read(LIGHTS / "meters" / "meter-led.xls")
    np.testing.assert_array_equal(light.wavelengths, measured.wavelengths)
    np.testing.assert_array_equal(light.values, measured.values)
    (row,), _ = run_tinta_rate(tinta_rate_program, tmp_path / "meter-led.spd")
    result = rate_as_read(light)
    for key in tinta.MEASURED_KEYS[:-1]:
        want = np.array(row[key], dtype=np.float32)
        np.testing.assert_array_equal(result[key][0].view(np.uint32), want.view(np.uint32), err_msg=key)


def test_a_spectral_table_of_any_size_reads_as_its_columns_read_whole(tmp_path):
    """A table past the most a measured file may hold whole (32 MiB) is read
    in blocks of its columns: each light as the whole reader gives it from a
    small table of its first columns, and as written."""
    count, nm = 12_000, np.arange(380, 781)
    names = [f"l{j}" for j in range(count)]
    tokens = [str(j / 4) for j in range(count)]  # exact in single precision

    def table(columns):
        return "nm," + ",".join(names[:columns]) + "\n" + "".join(
            f"{w}," + ",".join((tokens[i:] + tokens[:i])[:columns]) + "\n" for i, w in enumerate(nm))

    (tmp_path / "wide.csv").write_text(table(count))
    (tmp_path / "narrow.csv").write_text(table(40))
    assert (tmp_path / "wide.csv").stat().st_size > 32 << 20
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        lights = tinta.read(tmp_path / "wide.csv")
        whole = tinta.read(tmp_path / "narrow.csv")
    assert [light.name for light in lights] == names
    for light, want in zip(lights, whole):
        assert light.name == want.name
        np.testing.assert_array_equal(light.wavelengths, want.wavelengths)
        np.testing.assert_array_equal(light.values.view(np.uint32), want.values.view(np.uint32))
    expected = ((np.arange(count)[:, None] + np.arange(len(nm))[None, :]) % count / 4).astype(np.float32)
    np.testing.assert_array_equal(np.stack([light.values for light in lights]), expected)


def test_remarks_and_lights_left_out_are_warnings(tmp_path):
    (tmp_path / "short.txt").write_text("nm,power\n400,1.0\n500,-0.25\n700,0.5\n")
    with pytest.warns(tinta.TintaWarning) as caught:
        (light,) = tinta.read(tmp_path / "short.txt")
    assert light.values.tolist() == [1.0, 0.0, 0.5]
    assert any("negative" in str(w.message) for w in caught)
    assert any("380-780" in str(w.message) for w in caught)

    (tmp_path / "rows.csv").write_text("good," + ",".join(["1"] * 39) + "\nbad," + ",".join(["x"] * 39) + "\n")
    with pytest.warns(tinta.TintaWarning, match="bad is left out"):
        lights = tinta.read(tmp_path / "rows.csv")
    assert [light.name for light in lights] == ["good"]


def test_a_clean_file_gives_no_warning(files):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        tinta.read(files / "table.csv")


@pytest.mark.parametrize(
    "make, error, words",
    [
        (lambda folder: folder / "missing.txt", FileNotFoundError, "no such file"),
        (lambda folder: folder, IsADirectoryError, "is a folder"),
        (lambda folder: _write(folder / "words.txt", "nm,power\n400,1\nfive hundred,2\n"), ValueError, "words.txt"),
        (lambda folder: _write(folder / "falling.txt", "400,1\n500,2\n450,3\n"), ValueError, "falling.txt"),
        (lambda folder: _write(folder / "empty.txt", ""), ValueError, "empty.txt"),
        (lambda folder: pathlib_dev_zero(), ValueError, "not a regular file"),
        (lambda folder: _write(folder / "passwd", "root:x:0:0:root:/root:/bin/bash\n" * 23), ValueError,
         "passwd: it is not a spectrum file"),
        (lambda folder: _write(folder / "bad.csv", "nm,power\n380,x\n390,1\n"), ValueError,
         "bad.csv holds no light that can be read: bad is left out: .*bad.csv:2: the value"),
        (lambda folder: _write(folder / "comma.csv", "380,1,601\n390,1,723\n"), ValueError,
         "comma.csv:1: looks like decimal commas"),
        (lambda folder: _write(folder / "filter.spdx", _TRANSMITTANCE), ValueError,
         "filter.spdx holds no light that can be read: .*describes a material, not a light"),
        (lambda folder: _write(folder / "micro.txt", "0.38 1\n0.78 1\n"), ValueError,
         "micro.txt: its wavelengths, 0.38 to 0.78, lie outside 100-2000 nm: they look like micrometres"),
    ],
)
def test_refuses_what_is_not_a_spectrum_file(make, error, words, tmp_path):
    # One error, not a warning for each line.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(error, match=words):
            tinta.read(make(tmp_path))


_TRANSMITTANCE = (
    "<IESTM2714><SpectralDistribution><SpectralQuantity>transmittance</SpectralQuantity>"
    '<SpectralData wavelength="380">0.5</SpectralData><SpectralData wavelength="780">0.5</SpectralData>'
    "</SpectralDistribution></IESTM2714>"
)


def _write(path, text):
    path.write_text(text)
    return path


def pathlib_dev_zero():
    return "/dev/zero"
