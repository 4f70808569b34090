#pragma once
// Rows a test lays out through a report template: fields by name, values as given.

#include "platform/report/engine.h"

class ReportRows : public report::DataSource
{
public:
    QStringList fields;
    QList<QVariantList> rows;
    int rowCount() const override { return int(rows.size()); }
    int fieldIndex(const QString &name) const override { return int(fields.indexOf(name)); }
    QStringList fieldNames() const override { return fields; }
    QVariant value(int row, int column) const override { return rows.at(row).at(column); }
};
