#include "python/PythonValues.h"

#include <algorithm>

#include "plan/GridParameters.h"
#include "platform/MessageText.h"

namespace py = pybind11;

namespace {

bool isBytes(py::handle value) {
    return py::isinstance<py::bytes>(value) || py::isinstance<py::bytearray>(value) ||
           py::isinstance<py::memoryview>(value);
}

}  // namespace

std::string valueText(py::handle value, const std::string& name) {
    // Text in bytes would be read as the numbers of its characters, or its repr.
    if (isBytes(value)) {
        throw py::type_error(printable(name) + " must be a number or text, not " +
                             std::string(py::str(py::type::handle_of(value).attr("__name__"))));
    }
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

void raiseError(PyObject* type, const std::string& message) {
    PyErr_SetString(type, printable(message).c_str());
    throw py::error_already_set();
}

std::string gridText(py::handle value, const std::string& name) {
    if (py::isinstance<py::str>(value) || isBytes(value) || !py::isinstance<py::iterable>(value))
        return valueText(value, name);
    std::string text;
    bool first = true;
    for (py::handle item : value) {
        text += (first ? "" : ",") + valueText(item, name);
        first = false;
    }
    return text;
}

std::vector<Argument> argumentsOf(const py::dict& values, bool asGrid, bool dashes) {
    std::vector<Argument> arguments;
    for (auto item : values) {
        const std::string given = py::str(item.first);
        std::string name = given;
        if (dashes)
            std::replace(name.begin(), name.end(), '_', '-');
        arguments.push_back(
            {name, asGrid ? gridText(item.second, given) : valueText(item.second, given)});
    }
    return arguments;
}
