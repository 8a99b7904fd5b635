#include "editor/qt/testresultwnd.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "editor/qt/codepage.h"
#include "testing/testrunner.h"

const QColor CTestResultWnd::PASSED_COLOR(0, 128, 0);
const QColor CTestResultWnd::FAILED_COLOR(192, 0, 0);

CTestResultWnd::CTestResultWnd(QWidget* parent)
    : QDialog(parent), m_pSummary(new QLabel(this)), m_pRows(new QListWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pSummary);
    layout->addWidget(m_pRows);
    auto* hint = new QLabel(
        QStringLiteral("Doppelklick auf eine Zeile stellt die Schalter der Schaltung auf diese "
                       "Zeile und zeigt das Ergebnis."),
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    QFont font = m_pRows->font();
    font.setFamily(QStringLiteral("Courier New"));
    m_pRows->setFont(font);
    resize(520, 320);
    connect(m_pRows, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (m_rowHandler)
            m_rowHandler(item->data(Qt::UserRole).toULongLong());
    });
}

void CTestResultWnd::ShowResults(const QString& tableName, const CTestRunner& runner,
                                 const std::vector<CRowResult>& results) {
    setWindowTitle(QStringLiteral("Testergebnis - %1").arg(tableName));
    m_pRows->clear();
    int passed = 0;
    for (const CRowResult& result : results) {
        const CTestRow& row = runner.GetTable().m_rows[result.row];
        QString text = QStringLiteral("Zeile %1: %2 | ")
                           .arg(row.line)
                           .arg(FromAnsi(runner.DescribeInputs(result.row)));
        if (result.passed) {
            ++passed;
            text += FromAnsi(runner.DescribeOutputs(result.row, result.seen)) +
                    QStringLiteral("  bestanden");
        } else {
            text += QStringLiteral("erwartet %1, gesehen %2")
                        .arg(FromAnsi(runner.DescribeOutputs(result.row, {})),
                             FromAnsi(runner.DescribeOutputs(result.row, result.seen)));
        }
        auto* item = new QListWidgetItem(text, m_pRows);
        item->setForeground(result.passed ? PASSED_COLOR : FAILED_COLOR);
        item->setData(Qt::UserRole, static_cast<qulonglong>(result.row));
    }
    m_pSummary->setText(QStringLiteral("%1 von %2 Zeilen bestanden")
                            .arg(passed)
                            .arg(static_cast<int>(results.size())));
}
