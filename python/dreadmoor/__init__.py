"""Dreadmoor for Python: the outbreak simulation's runs, states, parameters and experiments.

    import dreadmoor
    run = dreadmoor.Run(seed=7, dt=0.05)
    run.run_until(60)
    run.counts(), run.outcome, run.agents()['x']

    run = dreadmoor.Run(seed=4, dt=0.05, events=True)
    run.run_until(600)
    run.measures(), run.line_list(), run.contacts(), run.intervals(), run.rt()

Runs go through the same C++ run core as dreadmoor-sim, so a run here is the run the command
computes, byte for byte; stepping lets go of the GIL, so runs in threads run in parallel.
"""

import errno
import functools
import inspect
import io
import os
import stat
import warnings

# The arrays of Run.agents() are NumPy's: without it the module would load and fail at the
# first agents(), far from the cause.
try:
    import numpy  # noqa: F401
except ImportError as missing:
    raise ImportError(f"dreadmoor needs NumPy (Debian: apt-get install python3-numpy), "
                      f"which this Python cannot import: {missing}") from None

from dreadmoor._core import Run, parameters, _experiment, _nearest_name, _DEFAULT_MAX_RUNS

__all__ = ["Run", "parameters", "read_experiment", "experiment"]

# The keywords experiment() takes as the grid's axes besides params.
_GRID = ("dt", "humans", "zombies", "width", "height")


def _keywords_checked(*extra):
    """A function refusing a keyword it does not take (nor one of extra, for its **keywords)
    with TypeError naming the nearest it does take, as dreadmoor-sim names the nearest
    option; help() and inspect still show the function's own signature."""

    def checked(function):
        taken = [name for name, parameter in inspect.signature(function).parameters.items()
                 if name != "self" and parameter.kind in (parameter.POSITIONAL_OR_KEYWORD,
                                                           parameter.KEYWORD_ONLY)]
        taken += extra

        @functools.wraps(function)
        def call(*args, **keywords):
            for name in keywords:
                if name not in taken:
                    raise TypeError(f"{call.__qualname__}() got an unexpected keyword "
                                    f"argument {name!r}{_hint(name, taken)}")
            return function(*args, **keywords)

        return call

    return checked


def _hint(name, taken):
    """What a keyword not taken was probably meant as."""
    if "params" in taken and name in parameters():
        return f"; a model parameter goes in params={{{name!r}: ...}}"
    nearest = _nearest_name(name, taken)
    return f"; did you mean {nearest!r}?" if nearest else f"; it takes {', '.join(taken)}"


# Run's methods with keywords, in Python so that a mistyped keyword is named with the nearest.
_core_init = Run.__init__


@_keywords_checked()
def _run_init(self, seed, dt=None, *, humans=None, zombies=None, width=None, height=None,
              max_agents=None, params=None, events=False):
    """A run from its start: seed (0 to 4294967295) and dt (seconds, a number or text such as
    '1/60'; 1/60 when None) as dreadmoor-sim's --seed and --dt, the starting populations,
    field and agent limit likewise (35, 20, 1024, 768, 200000 when None), params the model
    parameters by dotted name ({'zombie.speed': 30}). events=True logs the run's events from
    its start. A bad value raises ValueError with dreadmoor-sim's one line."""
    _core_init(self, seed, dt, humans=humans, zombies=zombies, width=width, height=height,
               max_agents=max_agents, params=params, events=events)


@_keywords_checked()
def _run_step(self, n=1):
    """Takes n steps, fewer once the list has grown past max_agents (dreadmoor-sim stops there
    too); returns the steps taken. Other threads run meanwhile."""
    return self._step(n)


@_keywords_checked()
def _run_until(self, seconds):
    """Steps on to round(seconds / dt) steps in all, as dreadmoor-sim --seconds does, or until
    the list has grown past max_agents; returns the steps taken."""
    return self._run_until(seconds)


@_keywords_checked()
def _run_set(self, name, value):
    """Changes a model parameter (dotted name, see dreadmoor.parameters()) from the next step
    on; agents already in the world keep the values they came with."""
    self._set(name, value)


@_keywords_checked()
def _run_save(self, path):
    """Writes the state file, beside its name first and renamed into place when whole."""
    self._save(path)


@_keywords_checked()
def _run_load(source):
    """The run a state file holds, from its path or its bytes (bytes, bytearray, memoryview);
    it goes on exactly as the run that saved it."""
    return Run._load(source)


# Named as Run's own, in help() and in Python's messages about positional arguments too.
for _name, _method in (("__init__", _run_init), ("step", _run_step), ("run_until", _run_until),
                       ("set", _run_set), ("save", _run_save), ("load", _run_load)):
    for _function in (_method, _method.__wrapped__):
        _function.__name__ = _name
        _function.__qualname__ = "Run." + _name
    setattr(Run, _name, staticmethod(_method) if _name == "load" else _method)
del _name, _method, _function

# read_experiment's keys and the files they read; the line list's, contacts' and R(t)'s keys are
# those of a Run's tables.
_TABLES = {"runs": "runs", "series": "series", "timings": "timings", "events": "events",
           "line_list": "linelist", "contacts": "linelist-contacts", "rt": "rt",
           "summary": "summary", "design": "design", "sensitivity": "sensitivity"}

# The longest line a row of any table may have, as dreadmoor-sim reads them back.
_LONGEST_LINE = 64 * 1024


def _epidemic_frame(name, doc):
    def frame(self):
        import pandas

        return pandas.read_csv(io.StringIO(self._epidemic_table(name)))

    frame.__name__ = name
    frame.__doc__ = doc
    return frame


# The epidemic of a Run made with events=True, as DataFrames with the columns of the files
# dreadmoor-sim writes (docs/reference/columns.md, docs/reference/epidemic-methods.md).
for _name, _doc in (
        ("events", "The event log so far, as --events writes it: a row per event."),
        ("measures", "The epidemic measures so far, as --epi writes them: one row."),
        ("line_list", "The line list so far, as --linelist writes it: a row per case."),
        ("contacts", "The contacts (from, to) beside the line list, for epicontacts."),
        ("intervals", "The transmission pairs with their generation and serial intervals."),
        ("rt", "R over time, as --rt writes it: Cori's R(t) beside the tree's R_c(t)."),
):
    setattr(Run, _name, _epidemic_frame(_name, _doc))
del _name, _doc


@_keywords_checked()
def read_experiment(folder):
    """The tables of an experiment's folder as pandas DataFrames, keyed runs, series, timings,
    events, line_list, contacts and rt (linelist.csv, linelist-contacts.csv and rt.csv: every
    run's line list, contacts and R over time), summary, and a sampling design's design and
    sensitivity (the points and the indices). A table the folder lacks (a shard has no summary, a grid no design) is None; a table a kill
    left as NAME.partial is read from that, whole rows only. Each file must be a regular file of
    its own: a symbolic link, a FIFO, a device or a folder under its name raises ValueError."""
    import pandas

    folder = os.fspath(folder)
    if not os.path.isdir(folder):
        raise ValueError(f"{_printable(folder)} is not a folder")
    record = os.path.join(folder, "experiment.txt")
    if not os.path.lexists(record):
        raise ValueError(f"{_printable(folder)} holds no experiment (no experiment.txt)")
    _open_own_file(record).close()
    tables = {}
    for name, file in _TABLES.items():
        path = os.path.join(folder, file + ".csv")
        if not os.path.lexists(path) and os.path.lexists(path + ".partial"):
            path += ".partial"
        tables[name] = _read_table(pandas, path) if os.path.lexists(path) else None
    return tables


def _printable(text):
    """The text as the module's messages show a user's text: control characters escaped (\\x01,
    \\u009b), and the bytes of a name that are not UTF-8 as \\xNN."""
    shown = []
    for c in text:
        code = ord(c)
        if code < 0x20 or code == 0x7F:
            shown.append(f"\\x{code:02x}")
        elif 0x80 <= code < 0xA0:
            shown.append(f"\\u{code:04x}")
        elif 0xDC80 <= code <= 0xDCFF:  # a byte os.fsdecode could not decode
            shown.append(f"\\x{code - 0xDC00:02x}")
        else:
            shown.append(c)
    return "".join(shown)


def _open_own_file(path):
    """The file for reading, refused before anything is read or waited on when it is not a
    regular file of its own (anyone who can write to the folder could have put a link, a FIFO
    or a device there)."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_NOFOLLOW | os.O_CLOEXEC)
    except OSError as error:
        if error.errno == errno.ELOOP:
            raise ValueError(
                f"{_printable(path)} is a symbolic link, not a file of its own") from None
        raise
    if not stat.S_ISREG(os.fstat(fd).st_mode):
        os.close(fd)
        raise ValueError(f"{_printable(path)} is not a regular file")
    return os.fdopen(fd, "rb")


def _read_table(pandas, path):
    # No more than the file held when opened, a line at a time, each no longer than a row can
    # be. A kill may leave a last line without its newline: it is not a row yet.
    lines = []
    with _open_own_file(path) as table:
        left = os.fstat(table.fileno()).st_size
        while left > 0:
            line = table.readline(min(left, _LONGEST_LINE + 1))
            left -= len(line)
            if not line.endswith(b"\n"):
                if len(line) > _LONGEST_LINE:
                    raise ValueError(f"{_printable(path)} line {len(lines) + 1} is longer than "
                                     f"{_LONGEST_LINE} bytes, which no row of a table is")
                break
            lines.append(line)
    return pandas.read_csv(io.BytesIO(b"".join(lines)))


@_keywords_checked(*_GRID)
def experiment(out, *, seed, runs=1, seconds=600, every=1, max_agents=200000,
               max_runs=_DEFAULT_MAX_RUNS, resume=False, params=None, design=None, vary=None,
               samples=None, trajectories=None, levels=None, outputs=None, **grid):
    """Runs an experiment into the folder out with dreadmoor-sim --out's engine and returns
    its tables as read_experiment does.

    grid: dt, humans, zombies, width and height, each one value, a list ([1/60, 0.05]) or a
    range as text ('0.01:0.1:0.01'); params: model parameters by dotted name, likewise
    ({'zombie.speed': [20, 30]}). The axes are the grid's keywords in the order given, then
    params in theirs, the last varying fastest. resume=True goes on with an interrupted
    experiment in out. design="sobol", "morris" or "lhs" runs a sampling design instead, as
    dreadmoor-sim --design does: vary maps each parameter to its (low, high), and "seed" to
    None to make the seed a factor; samples, trajectories and levels size it; outputs lists
    the outputs of its indices. Bad values raise ValueError with dreadmoor-sim's one-line
    refusal; runs stopped at their agent limit are noted as warnings."""
    options = {"seed": seed, "runs": runs, "seconds": seconds, "every": every,
               "max_agents": max_agents, "max_runs": max_runs}
    lines = _design_lines(design, vary, samples, trajectories, levels, outputs)
    notes = _experiment(os.fspath(out), options, grid, params or {}, lines, bool(resume))
    for note in notes:
        warnings.warn(note, stacklevel=2)
    return read_experiment(out)


def _design_lines(design, vary, samples, trajectories, levels, outputs):
    """The design as experiment.txt's lines name it, (key, text) pairs; none without design."""
    sizes = {"vary": vary, "samples": samples, "trajectories": trajectories, "levels": levels,
             "outputs": outputs}
    if design is None:
        given = [name for name, value in sizes.items() if value is not None]
        if given:
            raise ValueError(f"{given[0]} belongs to a design: give design too")
        return []
    lines = [("design", str(design))]
    for name, ends in dict(vary or {}).items():
        if name == "seed" and ends is None:
            lines.append(("vary", "seed"))
        else:
            low, high = ends
            lines.append(("vary", f"{name}={low}:{high}"))
    for name in ("samples", "trajectories", "levels"):
        if sizes[name] is not None:
            lines.append((name, str(sizes[name])))
    if outputs is not None:
        lines.append(("outputs", ",".join(outputs)))
    return lines
