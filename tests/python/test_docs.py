"""The examples in the docstrings run as written, and every public function has one."""

import doctest
import inspect

import pytest

import tinta
import tinta.dask
import tinta.plot


@pytest.mark.parametrize("module", [tinta, tinta.dask, tinta.plot], ids=lambda m: m.__name__)
def test_examples(module):
    for name in module.__all__:
        member = getattr(module, name)
        if inspect.isfunction(member):
            assert ">>> " in (member.__doc__ or ""), f"{module.__name__}.{name} has no example"
    failed, tried = doctest.testmod(module, optionflags=doctest.NORMALIZE_WHITESPACE)
    assert tried > 0 and failed == 0
