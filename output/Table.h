#pragma once

#include <fstream>
#include <string>
#include <vector>

// A table's columns, declared once: its header is written from them and its rows are read
// by the columns' names, so that a column added or moved cannot shift what a reader takes.
class TableSchema {
public:
    TableSchema() = default;
    explicit TableSchema(std::vector<std::string> columns) : columns_(std::move(columns)) {}

    // These columns followed by those of other.
    TableSchema then(const TableSchema& other) const;

    const std::vector<std::string>& columns() const { return columns_; }
    // The header line, with its newline.
    std::string header() const;
    // The column's place; -1 when the table has no such column.
    int indexOf(const std::string& column) const;

private:
    std::vector<std::string> columns_;
};

// One row of a table, its fields taken by column name.
class TableRow {
public:
    TableRow(const TableSchema& schema, const std::string& line);

    // The field of that column; empty when the row has none there.
    const std::string& operator[](const std::string& column) const;
    std::size_t fields() const { return fields_.size(); }

private:
    const TableSchema* schema_;
    std::vector<std::string> fields_;
};

// The fields of a line (without its newline), split at every comma.
std::vector<std::string> splitFields(const std::string& line);

// Reads a table line by line after checking that its header is the schema's. Only whole
// lines count: a last line without its newline, as a kill leaves it, is never returned.
class TableReader {
public:
    // An empty path gives no rows.
    TableReader(const std::string& path, TableSchema schema);

    // Whether the file opened and its header is the schema's.
    bool valid() const { return valid_; }
    // The next whole line, without its newline; false at the end.
    bool next(std::string& line);
    const TableSchema& schema() const { return schema_; }

private:
    std::ifstream in_;
    TableSchema schema_;
    bool valid_ = false;
};
