#include "tools/sim/CsvWriter.h"

#include <cerrno>
#include <cstring>

#include "tools/sim/CsvTable.h"

CsvWriter::CsvWriter(const std::string& path) : path_(path.empty() ? "standard output" : path) {
    if (path.empty()) {
        file_ = stdout;
        return;
    }
    file_ = std::fopen(path.c_str(), "we");
    if (file_ == nullptr) {
        error_ = "cannot write " + path + ": " + std::strerror(errno);
        return;
    }
    owned_ = true;
}

CsvWriter::~CsvWriter() {
    if (owned_)
        std::fclose(file_);
}

bool CsvWriter::writeHeader() {
    return writeLine(csvHeader());
}

bool CsvWriter::writeRow(const Sample& sample) {
    return writeLine(csvRow(sample));
}

bool CsvWriter::writeLine(const std::string& line) {
    if (!ok())
        return false;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
        error_ = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
