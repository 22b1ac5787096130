#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Problem.h"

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
// The tables read are those of folders that others may write to, so the file must be a
// regular file of its own: a symbolic link under its name, a FIFO (which would block) or a
// device is refused before anything is read.
class TableReader {
public:
    // An empty path gives no rows.
    TableReader(const std::string& path, TableSchema schema);
    ~TableReader();
    TableReader(TableReader&& other) noexcept;
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;
    TableReader& operator=(TableReader&&) = delete;

    // Why the table cannot be read, in words that follow the path; none when the file opened
    // and its header is the schema's, or when there is no path (and no rows).
    const Problem& problem() const { return problem_; }
    // The next whole line, without its newline; false at the end, or at a line too long to
    // be a row, which is then the reader's problem.
    bool next(std::string& line);
    const TableSchema& schema() const { return schema_; }
    const std::string& path() const { return path_; }
    // The table's first line as read, whether or not it is the schema's header.
    const std::string& firstLine() const { return firstLine_; }
    // The number of the line next() returned last (the header is line 1).
    long long lineNumber() const { return lineNumber_; }

private:
    std::string path_;
    std::FILE* in_ = nullptr;
    TableSchema schema_;
    Problem problem_;
    std::string firstLine_;
    long long lineNumber_ = 0;
};
