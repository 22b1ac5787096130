"""The package as a Python user meets it: its signatures, its refusals of a mistyped keyword,
its docstrings and type stubs for every public name, its check for NumPy, and where
cmake --install puts it."""

import ast
import glob
import inspect
import os
import pydoc
import subprocess
import sys

import pytest

import dreadmoor

PACKAGE = os.path.dirname(dreadmoor.__file__)


def run_names():
    """Run's public methods and properties, and its constructor."""
    return ["__init__"] + [name for name in dir(dreadmoor.Run) if not name.startswith("_")]


def stub_tree():
    with open(os.path.join(PACKAGE, "__init__.pyi"), encoding="utf-8") as stub:
        return ast.parse(stub.read())


def stub_functions(body):
    return {node.name: node for node in body if isinstance(node, ast.FunctionDef)}


def test_seed_and_dt_are_positional_as_the_guide_shows_them():
    assert dreadmoor.Run(7, 0.05).state() == dreadmoor.Run(seed=7, dt=0.05).state()
    assert dreadmoor.Run(7, "1/30").dt == 1 / 30
    with pytest.raises(TypeError, match=r"^Run.__init__\(\) takes from 2 to 3 positional"):
        dreadmoor.Run(7, 0.05, 35)


# (call, its unexpected keyword, what the TypeError ends with)
MISTYPED = [
    (lambda: dreadmoor.Run(seed=1, dtt=0.05), "Run.__init__", "dtt", "did you mean 'dt'?"),
    (lambda: dreadmoor.Run(1, max_agent=9), "Run.__init__", "max_agent",
     "did you mean 'max_agents'?"),
    (lambda: dreadmoor.Run(1, param={}), "Run.__init__", "param", "did you mean 'params'?"),
    (lambda: dreadmoor.Run(1, reach=30), "Run.__init__", "reach",
     "a model parameter goes in params={'reach': ...}"),
    (lambda: dreadmoor.Run(1).step(count=2), "Run.step", "count", "it takes n"),
    (lambda: dreadmoor.Run(1).run_until(second=2), "Run.run_until", "second",
     "did you mean 'seconds'?"),
    (lambda: dreadmoor.Run(1).set(nam="reach", value=3), "Run.set", "nam",
     "did you mean 'name'?"),
    (lambda: dreadmoor.Run(1).save(pth="x.state"), "Run.save", "pth", "did you mean 'path'?"),
    (lambda: dreadmoor.Run.load(sorce=b""), "Run.load", "sorce", "did you mean 'source'?"),
    (lambda: dreadmoor.read_experiment(fold="x"), "read_experiment", "fold",
     "did you mean 'folder'?"),
    (lambda: dreadmoor.experiment("x", seed=1, zombis=3), "experiment", "zombis",
     "did you mean 'zombies'?"),
    (lambda: dreadmoor.experiment("x", seed=1, run=3), "experiment", "run",
     "did you mean 'runs'?"),
    # An unknown keyword is a TypeError, as Python has it, and makes no folder.
    (lambda: dreadmoor.experiment("never", seed=1, volume=3), "experiment", "volume",
     "it takes out, seed, runs, seconds, every, max_agents, max_runs, resume, params, design, "
     "vary, samples, trajectories, levels, outputs, dt, humans, zombies, width, height"),
    (lambda: dreadmoor.experiment("x", seed=1, rising_delay=[10, 20]), "experiment",
     "rising_delay", "a model parameter goes in params={'rising_delay': ...}"),
]


@pytest.mark.parametrize("call,where,keyword,hint", MISTYPED)
def test_a_mistyped_keyword_is_a_type_error_naming_the_nearest(call, where, keyword, hint,
                                                               tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(TypeError) as refused:
        call()
    assert str(refused.value) == (f"{where}() got an unexpected keyword argument "
                                  f"{keyword!r}; {hint}")
    assert os.listdir(tmp_path) == []


def test_a_bad_value_is_still_a_value_error(tmp_path):
    with pytest.raises(ValueError, match=r"^--dt must be"):
        dreadmoor.Run(1, 0)
    with pytest.raises(ValueError, match=r"^--humans"):
        dreadmoor.experiment(tmp_path / "x", seed=1, humans=-1)
    assert not (tmp_path / "x").exists()


def test_every_public_name_has_a_docstring_and_a_stub():
    tree = stub_tree()
    functions = stub_functions(tree.body)
    classes = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}
    for name in dreadmoor.__all__:
        assert name in functions or name in classes, f"{name} has no stub"
        assert inspect.getdoc(getattr(dreadmoor, name)), f"{name} has no docstring"
    assert inspect.getdoc(dreadmoor)
    methods = stub_functions(classes["Run"].body)
    for name in run_names():
        assert name in methods, f"Run.{name} has no stub"
        member = inspect.getattr_static(dreadmoor.Run, name)
        member = getattr(member, "__func__", member)
        assert (member.__doc__ or "").strip(), f"Run.{name} has no docstring"
        first_line = inspect.getdoc(getattr(dreadmoor.Run, name)).splitlines()[0]
        assert first_line in pydoc.render_doc(dreadmoor.Run, renderer=pydoc.plaintext), name
    assert set(methods) == set(run_names()), "a stub of nothing the package has"
    assert set(functions) == set(dreadmoor.__all__) - set(classes)


NO_DEFAULT = inspect.Parameter.empty


def stub_parameters(node):
    """The stub's parameters as (name, kind, default) triples."""
    arguments = node.args
    positional = [a.arg for a in arguments.args]
    defaults = [NO_DEFAULT] * (len(positional) - len(arguments.defaults))
    defaults += [ast.literal_eval(d) for d in arguments.defaults]
    kinds = inspect.Parameter
    found = [(name, kinds.POSITIONAL_OR_KEYWORD, default)
             for name, default in zip(positional, defaults) if name != "self"]
    found += [(a.arg, kinds.KEYWORD_ONLY, NO_DEFAULT if d is None else ast.literal_eval(d))
              for a, d in zip(arguments.kwonlyargs, arguments.kw_defaults)]
    if arguments.kwarg:
        found.append((arguments.kwarg.arg, kinds.VAR_KEYWORD, NO_DEFAULT))
    return found


def signature_parameters(function):
    return [(p.name, p.kind, p.default) for p in inspect.signature(function).parameters.values()
            if p.name != "self"]


def test_the_stubs_take_the_arguments_and_defaults_the_package_takes():
    tree = stub_tree()
    functions = stub_functions(tree.body)
    methods = stub_functions(next(node for node in tree.body
                                  if isinstance(node, ast.ClassDef)).body)
    checked = [(functions[name], getattr(dreadmoor, name))
               for name in ("read_experiment", "experiment")]
    checked += [(methods[name], getattr(dreadmoor.Run, name))
                for name in ("__init__", "step", "run_until", "set", "save", "load")]
    for stub, function in checked:
        assert stub_parameters(stub) == signature_parameters(function), stub.name


def test_without_numpy_the_import_says_so_in_one_line(tmp_path):
    fake = tmp_path / "numpy"
    fake.mkdir()
    (fake / "__init__.py").write_text("raise ImportError('No module named numpy')\n")
    environment = dict(os.environ,
                       PYTHONPATH=os.pathsep.join([str(tmp_path), os.path.dirname(PACKAGE)]))
    done = subprocess.run([sys.executable, "-c", "import dreadmoor"], capture_output=True,
                          text=True, env=environment, timeout=60)
    assert done.returncode == 1
    assert done.stderr.splitlines()[-1] == (
        "ImportError: dreadmoor needs NumPy (Debian: apt-get install python3-numpy), which "
        "this Python cannot import: No module named numpy")


def test_cmake_install_puts_the_stubs_beside_the_module(tmp_path):
    build = os.environ.get("DREADMOOR_BUILD_DIR")
    cmake = os.environ.get("CMAKE_COMMAND")
    if not build or not cmake:
        pytest.fail("DREADMOOR_BUILD_DIR and CMAKE_COMMAND must be set (CTest sets them)")
    subprocess.run([cmake, "--install", build, "--prefix", str(tmp_path), "--component",
                    "python"], check=True, capture_output=True, timeout=120)
    [package] = glob.glob(str(tmp_path / "lib/python3*/dist-packages/dreadmoor"))
    names = sorted(os.listdir(package))
    assert names[:2] == ["__init__.py", "__init__.pyi"] and names[3:] == ["py.typed"]
    assert names[2].startswith("_core.") and names[2].endswith(".so")
    environment = dict(os.environ, PYTHONPATH=os.path.dirname(package))
    done = subprocess.run([sys.executable, "-c", "import dreadmoor; print(dreadmoor.__file__); "
                           "print(dreadmoor.Run(7, 0.05).steps)"],
                          capture_output=True, text=True, env=environment, timeout=60)
    assert done.stdout.splitlines() == [os.path.join(package, "__init__.py"), "0"], done.stderr
