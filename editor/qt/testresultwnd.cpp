#include "editor/qt/testresultwnd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/qt/codepage.h"
#include "testing/filegrade.h"
#include "testing/gradereport.h"
#include "testing/testrunner.h"

const QColor CTestResultWnd::PASSED_COLOR(0, 128, 0);
const QColor CTestResultWnd::FAILED_COLOR(192, 0, 0);

namespace {

// A line of the list that stands for no row: a group's heading, a count or a message.
QListWidgetItem* AddNote(QListWidget* list, const QString& text, bool bold, const QColor& color) {
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled);
    QFont font = list->font();
    font.setBold(bold);
    item->setFont(font);
    item->setForeground(color);
    return item;
}

// Grading texts hold our own UTF-8 words around the circuit's and the table's code-page bytes.
QString FromAnsiOrUtf8(const std::string& text) {
    return QString::fromStdString(gradereport::ToUtf8(text));
}

QString Points(long long hundredths) {
    return QString::fromStdString(PointsText(hundredths));
}

}  // namespace

CTestResultWnd::CTestResultWnd(QWidget* parent)
    : QDialog(parent),
      m_pSummary(new QLabel(this)),
      m_pMessages(new QLabel(this)),
      m_pRows(new QListWidget(this)),
      m_pSave(new QPushButton(QStringLiteral("Bericht speichern …"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pSummary);
    m_pMessages->setWordWrap(true);
    QPalette palette = m_pMessages->palette();
    palette.setColor(QPalette::WindowText, FAILED_COLOR);
    m_pMessages->setPalette(palette);
    m_pMessages->hide();
    layout->addWidget(m_pMessages);
    layout->addWidget(m_pRows);
    auto* hint = new QLabel(
        QStringLiteral("Doppelklick auf eine Zeile stellt die Schalter der Schaltung auf diese "
                       "Zeile und zeigt das Ergebnis."),
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pSave);
    layout->addLayout(buttons);
    QFont font = m_pRows->font();
    font.setFamily(QStringLiteral("Courier New"));
    m_pRows->setFont(font);
    resize(520, 320);
    connect(m_pRows, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const QVariant row = item->data(Qt::UserRole);
        if (m_rowHandler && row.isValid())
            m_rowHandler(row.toULongLong());
    });
    connect(m_pSave, &QPushButton::clicked, this, [this] {
        if (m_saveHandler)
            m_saveHandler();
    });
}

void CTestResultWnd::ShowResults(const QString& tableName, const CTestRunner& runner,
                                 const std::vector<CRowResult>& results, const CFileGrade* grade) {
    setWindowTitle(QStringLiteral("Testergebnis - %1").arg(tableName));
    m_pRows->clear();
    const CTestTable& table = runner.GetTable();
    const bool grading = grade != nullptr && table.m_bGrading;
    QString messages;
    if (grade != nullptr) {
        for (const std::string& message : grade->messages)
            messages +=
                (messages.isEmpty() ? QString() : QStringLiteral("\n")) + FromAnsiOrUtf8(message);
    }
    m_pMessages->setText(messages);
    m_pMessages->setVisible(!messages.isEmpty());
    int passed = 0;
    int group = -1;
    // What a group's end shows: its hidden rows as a count, its message after a failed row.
    int hiddenRows = 0;
    int hiddenPassed = 0;
    bool groupFailed = false;
    const auto closeGroup = [&] {
        if (!grading || group < 0)
            return;
        if (hiddenRows > 0)
            AddNote(m_pRows,
                    QStringLiteral("%1 von %2 verborgenen Zeilen bestanden")
                        .arg(hiddenPassed)
                        .arg(hiddenRows),
                    false, hiddenPassed == hiddenRows ? PASSED_COLOR : FAILED_COLOR);
        const std::string& message = grade->groups[group].message;
        if (groupFailed && !message.empty())
            AddNote(m_pRows, FromAnsiOrUtf8(message), false, FAILED_COLOR);
    };
    for (const CRowResult& result : results) {
        const CTestRow& row = table.m_rows[result.row];
        if (result.passed)
            ++passed;
        if (grading && row.group != group) {
            closeGroup();
            group = row.group;
            hiddenRows = hiddenPassed = 0;
            groupFailed = false;
            const CGradedGroup& graded = grade->groups[group];
            AddNote(m_pRows,
                    QStringLiteral("%1: %2 von %3 Punkten")
                        .arg(FromAnsiOrUtf8(graded.name), Points(graded.score),
                             Points(graded.maxScore)),
                    true, m_pRows->palette().color(QPalette::Text));
        }
        groupFailed = groupFailed || !result.passed;
        if (grading && row.hidden) {
            ++hiddenRows;
            hiddenPassed += result.passed ? 1 : 0;
            continue;
        }
        QString text = QStringLiteral("Zeile %1: %2 | ")
                           .arg(row.line)
                           .arg(FromAnsi(runner.DescribeInputs(result.row)));
        if (result.passed) {
            text += FromAnsi(runner.DescribeOutputs(result.row, result.seen)) +
                    QStringLiteral("  bestanden");
        } else {
            text += QStringLiteral("erwartet %1, gesehen %2")
                        .arg(FromAnsi(runner.DescribeOutputs(result.row, {})),
                             FromAnsi(runner.DescribeOutputs(result.row, result.seen)));
            if (!result.failure.empty())
                text += QStringLiteral(" - ") + FromAnsiOrUtf8(result.failure);
        }
        auto* item = new QListWidgetItem(text, m_pRows);
        item->setForeground(result.passed ? PASSED_COLOR : FAILED_COLOR);
        item->setData(Qt::UserRole, static_cast<qulonglong>(result.row));
    }
    closeGroup();
    QString summary = QStringLiteral("%1 von %2 Zeilen bestanden")
                          .arg(passed)
                          .arg(static_cast<int>(results.size()));
    if (grading)
        summary += QStringLiteral(", %1 von %2 Punkten")
                       .arg(Points(grade->score), Points(grade->maxScore));
    m_pSummary->setText(summary);
}
