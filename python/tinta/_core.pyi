"""The compiled part of tinta; use the functions of the package tinta."""

import os
from typing import Any, Optional, Sequence

import numpy as np
import numpy.typing as npt

__version__: str

_Float32 = npt.NDArray[np.float32]

def rate(
    spectra: _Float32,
    wavelengths: Optional[_Float32],
    metrics: bool,
    threads: int,
    first_row: int = 0,
    keys: Optional[Sequence[str]] = None,
    quantity: str = "",
    unit: str = "",
    illuminance: Optional[float] = None,
) -> dict[str, np.ndarray]: ...
def records(spectra: _Float32, wavelengths: _Float32) -> _Float32: ...
def gamut(spectrum: _Float32, wavelengths: Optional[_Float32]) -> list[npt.NDArray[np.int16]]: ...
def read(
    path: str | os.PathLike[str],
) -> tuple[
    list[tuple[str, Optional[_Float32], _Float32, str, Optional[str], str, dict[str, str]]],
    list[str],
]: ...
def read_rows(
    paths: list[str | os.PathLike[str]],
    threads: int,
) -> tuple[
    np.ndarray,
    np.ndarray,
    np.ndarray,
    np.ndarray,
    list[tuple[Optional[_Float32], str, npt.NDArray[np.int64], _Float32]],
]: ...
def are_folders(paths: Sequence[str | os.PathLike[str]]) -> list[bool]: ...
def quantity(quantity: str, unit: str, illuminance: Optional[float]) -> tuple[str, Optional[str]]: ...
def columns(measured: bool, metrics: bool) -> list[tuple[str, int]]: ...
def folder_files(folder: str | os.PathLike[str]) -> list[str]: ...
def hue_bin_colours() -> list[str]: ...
def labels(measured: bool, metrics: bool) -> dict[str, list[str]]: ...
def mix(
    channels: Sequence[tuple[str, _Float32, Optional[npt.NDArray[np.float64]]]],
    ccts: Optional[Sequence[float]],
    duv: float,
    xy: Optional[tuple[float, float]],
    objective: str,
    maximise: bool,
    limits: Sequence[tuple[str, bool, float]],
    seed: int,
    threads: int,
) -> dict[str, Any]: ...
def report(
    name: str,
    source: Optional[str],
    values: Optional[_Float32],
    wavelengths: Optional[_Float32],
    quantity: str,
    reported: Sequence[tuple[str, str]],
    path: str | os.PathLike[str],
    format: str,
    paper: str,
) -> str: ...
