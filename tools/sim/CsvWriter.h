#pragma once

#include <cstdio>
#include <string>

struct Sample;

// Writes a run's CSV to a file or to standard output. Every line goes out to the system as
// soon as it is written, so a run that is interrupted keeps every row it printed.
class CsvWriter {
public:
    // An empty path means standard output. Check ok() afterwards; error() says why not.
    explicit CsvWriter(const std::string& path);
    ~CsvWriter();
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Writes the header line; false (with error() set) when the output fails.
    bool writeHeader();
    bool writeRow(const Sample& sample);

private:
    bool writeLine(const std::string& line);

    std::string path_;
    std::FILE* file_ = nullptr;
    bool owned_ = false;
    std::string error_;
};
