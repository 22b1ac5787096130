#include "python/PythonValues.h"

#include <algorithm>

#include "plan/GridParameters.h"

namespace py = pybind11;

std::string valueText(py::handle value) {
    // bool is an int to Python, but True is no count: its text is refused.
    if (py::isinstance<py::bool_>(value) || py::isinstance<py::str>(value))
        return py::str(value);
    if (py::isinstance<py::float_>(value))
        return exactNumber(value.cast<double>());
    if (py::isinstance<py::int_>(value) || py::hasattr(value, "__index__"))
        return py::str(py::int_(py::reinterpret_borrow<py::object>(value)));
    if (py::hasattr(value, "__float__"))
        return exactNumber(py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>());
    return py::str(py::repr(value));
}

std::string gridText(py::handle value) {
    if (py::isinstance<py::str>(value) || !py::isinstance<py::iterable>(value))
        return valueText(value);
    std::string text;
    bool first = true;
    for (py::handle item : value) {
        text += (first ? "" : ",") + valueText(item);
        first = false;
    }
    return text;
}

std::vector<Argument> argumentsOf(const py::dict& values, bool asGrid, bool dashes) {
    std::vector<Argument> arguments;
    for (auto item : values) {
        std::string name = py::str(item.first);
        if (dashes)
            std::replace(name.begin(), name.end(), '_', '-');
        arguments.push_back({name, asGrid ? gridText(item.second) : valueText(item.second)});
    }
    return arguments;
}
