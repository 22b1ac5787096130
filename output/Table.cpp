#include "output/Table.h"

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
    return at >= 0 && static_cast<std::size_t>(at) < fields_.size() ? fields_[at] : none;
}

TableReader::TableReader(const std::string& path, TableSchema schema) : schema_(std::move(schema)) {
    if (path.empty())
        return;
    in_.open(path, std::ios::binary);
    std::string header;
    valid_ = next(header) && header + "\n" == schema_.header();
}

bool TableReader::next(std::string& line) {
    // getline meets the end of the file on a line without its newline.
    return std::getline(in_, line) && !in_.eof();
}
