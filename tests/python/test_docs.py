"""The examples in the docstrings run as written, and every public function has one."""

import doctest
import inspect

import pytest

import tinta
import tinta.dask
import tinta.plot
import tinta._mix


@pytest.mark.parametrize("module", [tinta, tinta.dask, tinta.plot, tinta._mix], ids=lambda m: m.__name__)
def test_examples(module):
    for name in module.__all__:
        member = getattr(module, name)
        if inspect.isfunction(member):
            assert ">>> " in (member.__doc__ or ""), f"{module.__name__}.{name} has no example"
    failed, tried = doctest.testmod(module, optionflags=doctest.NORMALIZE_WHITESPACE)
    assert tried > 0 and failed == 0


def test_the_stub_names_every_function_of_the_compiled_module_with_its_parameters():
    import ast
    import pathlib
    import re

    package = pathlib.Path(tinta.__file__).parent
    assert (package / "py.typed").is_file()
    stub = ast.parse((package / "_core.pyi").read_text())
    stubbed = {node.name: [arg.arg for arg in node.args.args] for node in stub.body if isinstance(node, ast.FunctionDef)}
    compiled = {}
    for name in dir(tinta._core):
        member = getattr(tinta._core, name)
        if callable(member) and not name.startswith("_"):
            signature = member.__doc__.splitlines()[0]  # pybind11's "name(a: type, b: type = 0) -> type"
            compiled[name] = re.findall(r"(?:\(|, )(\w+):", signature)
    assert stubbed == compiled
    assert any(isinstance(node, ast.AnnAssign) and node.target.id == "__version__" for node in stub.body)
    from conftest import ROOT

    project = re.search(r"project\(Tinta VERSION (\S+)", (ROOT / "CMakeLists.txt").read_text())
    assert tinta.__version__ == project[1]
