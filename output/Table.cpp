#include "output/Table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TableSchema TableSchema::then(const TableSchema& other) const {
    std::vector<std::string> joined = columns_;
    joined.insert(joined.end(), other.columns_.begin(), other.columns_.end());
    return TableSchema(joined);
}

std::string TableSchema::header() const {
    std::string line;
    for (const std::string& column : columns_)
        line += (line.empty() ? "" : ",") + column;
    return line + "\n";
}

int TableSchema::indexOf(const std::string& column) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i] == column)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type from = 0;
    for (;;) {
        const std::string::size_type comma = line.find(',', from);
        fields.push_back(line.substr(from, comma - from));
        if (comma == std::string::npos)
            return fields;
        from = comma + 1;
    }
}

TableRow::TableRow(const TableSchema& schema, const std::string& line)
    : schema_(&schema), fields_(splitFields(line)) {}

const std::string& TableRow::operator[](const std::string& column) const {
    static const std::string none;
    const int at = schema_->indexOf(column);
    return at >= 0 && static_cast<std::size_t>(at) < fields_.size()
               ? fields_[static_cast<std::size_t>(at)]
               : none;
}

TableReader::TableReader(const std::string& path, TableSchema schema)
    : path_(path), schema_(std::move(schema)) {
    if (path.empty())
        return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0) {
        problem_ = errno == ELOOP ? "is a symbolic link, not a table of its own"
                                  : std::string("cannot be opened: ") + std::strerror(errno);
    } else if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem_ = "is not a regular file";
    } else if ((in_ = ::fdopen(fd, "rb")) == nullptr) {
        problem_ = std::string("cannot be read: ") + std::strerror(errno);
    }
    if (in_ == nullptr) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    if (!next(firstLine_) || firstLine_ + "\n" != schema_.header())
        problem_ = "does not start with the header line of this table";
}

TableReader::TableReader(TableReader&& other) noexcept
    : path_(std::move(other.path_)),
      in_(other.in_),
      schema_(std::move(other.schema_)),
      problem_(std::move(other.problem_)),
      firstLine_(std::move(other.firstLine_)),
      lineNumber_(other.lineNumber_) {
    other.in_ = nullptr;
}

TableReader::~TableReader() {
    if (in_ != nullptr)
        std::fclose(in_);
}

bool TableReader::next(std::string& line) {
    if (in_ == nullptr)
        return false;
    line.clear();
    // Past the longest row any table has, the rest of the line is only looked through for
    // its end: a tail of garbage costs the time to read it, never the memory.
    constexpr std::size_t longestLine = 64 * 1024;
    bool tooLong = false;
    for (int c; (c = getc_unlocked(in_)) != EOF;) {
        if (c == '\n') {
            ++lineNumber_;
            if (!tooLong)
                return true;
            problem_ = "line " + std::to_string(lineNumber_) + " is longer than " +
                       std::to_string(longestLine) + " bytes, which no row of the table is";
            return false;
        }
        if (line.size() < longestLine)
            line += static_cast<char>(c);
        else
            tooLong = true;
    }
    // A line without its newline is not whole.
    return false;
}
