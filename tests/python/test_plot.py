"""Every plot renders to PNG on Agg, on its own figure or on a given Axes."""

import io

import matplotlib.pyplot as plt
from matplotlib.text import Annotation
import numpy as np
import pytest

import tinta.plot

NM = np.arange(360, 831, 5.0)
MEASURED = 1 + 0.3 * np.sin(NM / 40)  # near white: every metric is defined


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
        (tinta.plot.vector_graphic, {"spectrum": np.full(39, 100.0)}, 2),
        (tinta.plot.vector_graphic, {"spectrum": MEASURED, "wavelengths": NM}, 2),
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


def test_the_vector_graphic_puts_each_bin_at_its_chroma_and_hue_shift():
    # F2's hue shifts reach a quarter of the reference chroma: each test
    # point lies 1 + Rcs,hj along its bin's centre and Rhs,hj across it, and
    # its arrow starts at the reference, the unit circle at the centre.
    from test_metrics import F2, F2_NM

    ax = tinta.plot.vector_graphic(F2, wavelengths=F2_NM)
    m = tinta.rate(F2[np.newaxis], wavelengths=F2_NM, metrics=True)
    centre = (np.arange(16) + 0.5) * np.pi / 8
    test = ax.lines[1].get_xydata()
    np.testing.assert_array_equal(test[16], test[0])  # closed
    along = test[:16, 0] * np.cos(centre) + test[:16, 1] * np.sin(centre)
    across = -test[:16, 0] * np.sin(centre) + test[:16, 1] * np.cos(centre)
    np.testing.assert_allclose(along, 1 + m["rcs_h"][0] / 100, rtol=1e-6)
    np.testing.assert_allclose(across, m["rhs_h"][0], atol=1e-6)
    assert np.abs(across).max() > 0.25
    arrows = [text for text in ax.texts if isinstance(text, Annotation)]
    assert len(arrows) == 16
    np.testing.assert_allclose([a.xyann for a in arrows], np.c_[np.cos(centre), np.sin(centre)])
    np.testing.assert_allclose([a.xy for a in arrows], test[:16])
    assert ax.get_title() == f"Rf {m['rf'][0]:.0f}  Rg {m['rg'][0]:.0f}" == "Rf 70  Rg 86"
    png_of(ax)


def test_plots_refuse_what_tinta_refuses():
    with pytest.raises(ValueError, match="cannot be rated"):
        tinta.plot.gamut(np.zeros(39))
    with pytest.raises(ValueError, match=r"shape \(39,\)"):
        tinta.plot.spectrum(np.ones(40))
    with pytest.raises(ValueError, match="ascend strictly"):
        tinta.plot.spectrum(np.ones(3), wavelengths=[500, 400, 600])
    nm = np.arange(380.0, 781.0)
    with pytest.raises(ValueError, match="TM-30 metrics are not defined"):
        tinta.plot.vector_graphic(np.where(abs(nm - 530) < 15, 1.0, 0.0), wavelengths=nm)
    with pytest.raises(ValueError, match="no power"):
        tinta.plot.vector_graphic(np.zeros(39))
    plt.close("all")


@pytest.mark.parametrize("plot", [tinta.plot.gamut, tinta.plot.spectrum, tinta.plot.vector_graphic])
def test_a_plot_names_its_light_labels_its_axes_and_keeps_its_legend_inside(plot):
    light = tinta.Spectrum("lamp 7", NM.astype(np.float32), MEASURED.astype(np.float32))
    for ax in (plot(light), plot(light.values, wavelengths=light.wavelengths, name="lamp 7")):
        assert ax.get_title().startswith("lamp 7")
        assert ax.get_xlabel() and ax.get_ylabel()
        ax.figure.canvas.draw()
        legend, frame = ax.get_legend().get_window_extent(), ax.get_window_extent()
        assert frame.x0 <= legend.x0 and legend.x1 <= frame.x1 and frame.y0 <= legend.y0 and legend.y1 <= frame.y1
        plt.close(ax.figure)
    ax = tinta.plot.spectrum(light)
    assert ax.get_xlabel() == "wavelength (nm)" and ax.get_ylabel() == "relative spectral power"
    plt.close(ax.figure)
    ax = tinta.plot.spectrum(light._replace(quantity="irradiance", unit="W/m2/nm"))
    assert ax.get_ylabel() == "spectral irradiance (W/m2/nm)"
    plt.close(ax.figure)


def test_the_vector_graphic_has_the_look_of_tm30():
    # Wedges of the 16 bin colours behind, bin numbers at the bins' centres,
    # the reference circle black, the test polygon red, each arrow in its
    # bin's colour.
    from matplotlib.colors import to_rgba
    from matplotlib.patches import Wedge

    ax = tinta.plot.vector_graphic(MEASURED, wavelengths=NM)
    wedges = [patch for patch in ax.patches if isinstance(patch, Wedge)]
    assert [(w.theta1, w.theta2) for w in wedges] == [(22.5 * j, 22.5 * (j + 1)) for j in range(16)]
    assert [w.get_facecolor()[:3] for w in wedges] == [to_rgba(c)[:3] for c in tinta.plot.HUE_BIN_COLOURS]
    numbers = [text for text in ax.texts if not isinstance(text, Annotation)]
    assert [text.get_text() for text in numbers] == [str(j) for j in range(1, 17)]
    angles = np.degrees(np.arctan2([t.get_position()[1] for t in numbers], [t.get_position()[0] for t in numbers]))
    np.testing.assert_allclose(np.mod(angles, 360), 22.5 * np.arange(16) + 11.25)
    reference, test = ax.lines
    assert to_rgba(reference.get_color()) == to_rgba("black") and to_rgba(test.get_color()) == to_rgba("red")
    arrows = [text for text in ax.texts if isinstance(text, Annotation)]
    assert [to_rgba(a.arrow_patch.get_edgecolor())[:3] for a in arrows] == [to_rgba(c)[:3] for c in tinta.plot.HUE_BIN_COLOURS]
    png_of(ax)


def test_the_plots_use_only_what_the_package_offers_everyone():
    import ast
    import pathlib

    tree = ast.parse(pathlib.Path(tinta.plot.__file__).read_text())
    private = {node.attr for node in ast.walk(tree)
               if isinstance(node, ast.Attribute) and isinstance(node.value, ast.Name) and node.value.id == "tinta"
               and node.attr.startswith("_")}
    assert private == set()
