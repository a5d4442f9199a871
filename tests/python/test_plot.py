"""Every plot renders to PNG on Agg, on its own figure or on a given Axes."""

import io

import matplotlib.pyplot as plt
import numpy as np
import pytest

import tinta.plot

NM = np.arange(360, 831, 5.0)
MEASURED = np.exp(-(((NM - 560) / 60) ** 2))


def png_of(ax):
    buffer = io.BytesIO()
    ax.figure.savefig(buffer, format="png")
    plt.close(ax.figure)
    return buffer.getvalue()


@pytest.mark.parametrize(
    "plot, kw, lines",
    [
        (tinta.plot.gamut, {"spectrum": np.full(39, 100.0)}, 9),
        (tinta.plot.gamut, {"spectrum": MEASURED, "wavelengths": NM}, 9),
        (tinta.plot.spectrum, {"spectrum": np.full(39, 100.0)}, 0),
        (tinta.plot.spectrum, {"spectrum": MEASURED, "wavelengths": NM}, 2),
    ],
)
def test_renders_on_a_new_figure_and_on_a_given_axes(plot, kw, lines):
    ax = plot(**kw)
    assert len(ax.lines) == lines and ax.get_legend() is not None
    assert png_of(ax).startswith(b"\x89PNG\r\n\x1a\n")

    figure, (left, right) = plt.subplots(1, 2)
    assert plot(**kw, ax=right) is right and not left.has_data()
    assert png_of(right).startswith(b"\x89PNG")


def test_the_gamut_plot_draws_the_closed_slices_of_tinta_gamut(test_lights):
    _, spectra = test_lights
    ax = tinta.plot.gamut(spectra[3])
    for line, points in zip(ax.lines, tinta.gamut(spectra[3])):
        np.testing.assert_array_equal(line.get_xydata(), np.vstack([points, points[:1]]))
    assert [line.get_label() for line in ax.lines] == [f"L* = {10 * n}" for n in range(1, 10)]
    plt.close(ax.figure)


def test_plots_refuse_what_tinta_refuses():
    with pytest.raises(ValueError, match="cannot be rated"):
        tinta.plot.gamut(np.zeros(39))
    with pytest.raises(ValueError, match=r"shape \(39,\)"):
        tinta.plot.spectrum(np.ones(40))
    with pytest.raises(ValueError, match="ascend strictly"):
        tinta.plot.spectrum(np.ones(3), wavelengths=[500, 400, 600])
    plt.close("all")
