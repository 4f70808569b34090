// libFuzzer target for report templates. The loader must refuse what it cannot lay out; what it
// accepts is prepared twice, as every print does, and its first and last pages are painted. Each
// link a band names gets the same three rows, so that data bands, details and sums take part.
// The seeds are small templates of every band and object kind.

#include "platform/report/engine.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace
{

class AnyRows : public report::DataSource
{
public:
    int rowCount() const override { return 3; }
    int fieldIndex(const QString &) const override { return 0; }
    QStringList fieldNames() const override { return {QStringLiteral("f")}; }
    QVariant value(int row, int) const override
    {
        return row == 1 ? QVariant(QStringLiteral("第一行\n第二行 wraps")) : QVariant(1234.5 * (row + 1));
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Layout measures text, which needs a font database and so an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "template_reader";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    report::Report report;
    try {
        report.templ() = report::Template::fromXml(
            QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("fuzz.rmf"));
    } catch (const report::TemplateError &) {
        return 0;
    }
    static const AnyRows rows;
    for (const report::Band &b : report.templ().bands)
        if (!b.dataset.isEmpty())
            report.bind(b.dataset, &rows);
    report.doublePass = true;
    report.today = QDate(2024, 3, 15);
    if (!report.prepare() || report.prepared().pageCount() < 1)
        std::abort();
    const report::PreparedReport &pages = report.prepared();
    pages.pageImage(0, 12);
    pages.pageImage(pages.pageCount() - 1, 12);
    return 0;
}
