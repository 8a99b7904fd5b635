/*
 * Turns the outcome of a test run into a list of coloured lines with a summary. ShowResults builds
 * each line's text and, for a failed row that ran, notes the differing pieces as (start, length)
 * points under MARKS_ROLE; CMarkDelegate reads them to draw those pieces bold, and MarkedTexts
 * cuts the same pieces out again. The row's index in the table goes into Qt::UserRole, from where
 * a double click hands it to the row handler. The window runs no test and writes no report itself:
 * both requests go to handlers that its owner sets.
 */
#include "editor/qt/testresultwnd.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/qt/codepage.h"
#include "testing/filegrade.h"
#include "testing/gradereport.h"
#include "testing/testrunner.h"

const QColor CTestResultWnd::PASSED_COLOR(0, 128, 0);
const QColor CTestResultWnd::FAILED_COLOR(192, 0, 0);

namespace {

// The ground of a marked column, as the report marks it; notices on the circuit in brown.
const QColor MARK_COLOR(255, 221, 221);
const QColor NOTICE_COLOR(150, 75, 0);
// Both the width the window opens with and the lower bound that FitWidth clamps to.
constexpr int MIN_WIDTH = 520;

QFont Bold(QFont font) {
    font.setBold(true);
    return font;
}

// Paints a row's line with its marked pieces bold on a light red ground.
class CMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The marks must ascend and not overlap, since each piece starts where the one before ended.
    // With 30 characters and the marks (10,3) and (20,3) it draws 0-10 plain, 10-13 bold, 13-20
    // plain, 20-23 bold and 23-30 plain. Lines without marks are left to the base class.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariantList marks = index.data(CTestResultWnd::MARKS_ROLE).toList();
        if (marks.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item(option);
        // Fills in the text, font and palette from the item's roles, so the ink read from the
        // palette below is the row's own green or red.
        initStyleOption(&item, index);
        const QString text = item.text;
        // With the text emptied, the style paints just the row's ground, selection and focus.
        // Otherwise the plain line would show under the pieces drawn below.
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const bool selected = (item.state & QStyle::State_Selected) != 0;
        const QColor ink =
            item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QFont bold = Bold(item.font);
        // The view uses one painter for its items, so the clip, font and pen set here must be
        // undone before the next item is painted.
        painter->save();
        painter->setClipRect(area);
        int x = area.left() + Margin(widget);
        // Draws the characters from `from` up to but not including `to`, then moves x past them.
        // An empty range draws nothing, which covers a mark at the very start of the line and two
        // marks that touch.
        const auto draw = [&](int from, int to, bool marked) {
            if (to <= from)
                return;
            const QString piece = text.mid(from, to - from);
            const QFont& font = marked ? bold : item.font;
            // Measured in the font it is drawn in; a plain width for a bold piece would let the
            // next piece overlap it.
            const int width = QFontMetrics(font).horizontalAdvance(piece);
            const QRect box(x, area.top(), width, area.height());
            // On a selected row the highlight stays as the ground, because the ink was chosen to
            // stand on it; bold alone then shows the mark.
            if (marked && !selected)
                painter->fillRect(box.adjusted(0, 1, 0, -1), MARK_COLOR);
            painter->setFont(font);
            painter->setPen(ink);
            painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece);
            x += width;
        };
        int at = 0;
        for (const QVariant& mark : marks) {
            const QPoint range = mark.toPoint();
            draw(at, range.x(), false);
            draw(range.x(), range.x() + range.y(), true);
            at = range.x() + range.y();
        }
        draw(at, static_cast<int>(text.size()), false);
        painter->restore();
    }

    // Must allow for the same margin and the bold font that paint uses, or a marked line would be
    // cut at its end. Measuring the whole line bold gives a little more than the mixed line needs.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (!index.data(CTestResultWnd::MARKS_ROLE).toList().isEmpty()) {
            // The bold pieces take more room than the plain line the base measured.
            const QString text = index.data(Qt::DisplayRole).toString();
            QFont font = option.font;
            if (const QVariant own = index.data(Qt::FontRole); own.isValid())
                font = own.value<QFont>();
            size.setWidth(std::max(size.width(), QFontMetrics(Bold(font)).horizontalAdvance(text) +
                                                     2 * Margin(option.widget)));
        }
        return size;
    }

private:
    // The room the style leaves before an item's text.
    static int Margin(const QWidget* widget) {
        // Used as the starting offset in paint and on both sides in sizeHint. It follows the text
        // margin of Qt's common style, so that marked and unmarked lines begin at the same place.
        const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    }
};

// A line of the list that stands for no row: a group's heading, a count or a message.
QListWidgetItem* AddNote(QListWidget* list, const QString& text, bool bold, const QColor& color) {
    // Given the list as its parent, the item is appended at the end and owned by the list.
    auto* item = new QListWidgetItem(text, list);
    // Enabled but not selectable. No row index is stored either, so a double click on a note does
    // nothing.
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

// Points arrive as whole hundredths: 150 stands for one and a half points.
QString Points(long long hundredths) {
    return QString::fromStdString(PointsText(hundredths));
}

}  // namespace

CTestResultWnd::CTestResultWnd(QWidget* parent)
    : QDialog(parent),
      m_pSummary(new QLabel(this)),
      m_pMessages(new QLabel(this)),
      m_pRows(new QListWidget(this)),
      m_pNotices(new QLabel(this)),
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
    // A view does not take ownership of its delegate; the list as parent is what frees it.
    m_pRows->setItemDelegate(new CMarkDelegate(m_pRows));
    m_pNotices->setWordWrap(true);
    palette = m_pNotices->palette();
    palette.setColor(QPalette::WindowText, NOTICE_COLOR);
    m_pNotices->setPalette(palette);
    m_pNotices->setToolTip(QStringLiteral(
        "Ein Eingang, an dem nichts anliegt, ist offen: Das Gatter gibt dann einen anderen "
        "Eingang allein oder einen offenen Pegel weiter, und Zeilen bestehen oder scheitern "
        "zufällig."));
    m_pNotices->hide();
    layout->addWidget(m_pNotices);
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
    resize(MIN_WIDTH, 320);
    connect(m_pRows, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const QVariant row = item->data(Qt::UserRole);
        // The check for a valid value matters: an absent one would convert to 0 and ask for the
        // first row of the table.
        if (m_rowHandler && row.isValid())
            m_rowHandler(row.toULongLong());
    });
    connect(m_pSave, &QPushButton::clicked, this, [this] {
        if (m_saveHandler)
            m_saveHandler();
    });
}

// The second number of a mark is a length, not an end: (9,3) gives the characters 9, 10 and 11.
QStringList CTestResultWnd::MarkedTexts(const QListWidgetItem* item) {
    QStringList texts;
    for (const QVariant& mark : item->data(MARKS_ROLE).toList()) {
        const QPoint range = mark.toPoint();
        texts << item->text().mid(range.x(), range.y());
    }
    return texts;
}

// The results must belong to the runner's table, since result.row indexes its rows. When graded,
// row.group indexes the grade's groups, and the rows of one group must stand together, because a
// heading is added at each change of group.
void CTestResultWnd::ShowResults(const QString& tableName, const CTestRunner& runner,
                                 const std::vector<CRowResult>& results, const CFileGrade* grade,
                                 const QStringList& notices) {
    setWindowTitle(QStringLiteral("Testergebnis - %1").arg(tableName));
    // Deletes the items of the previous run, so the same window can show one run after another.
    m_pRows->clear();
    const CTestTable& table = runner.GetTable();
    // Without both a grade and a grading table there are no group lines, and hidden rows are
    // listed like the others. The grade's messages are shown either way.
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
    // Runs before each new heading and once more after the loop for the last group. Before the
    // first group `group` is still -1 and it adds nothing.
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
        // Stands before the hidden rows are skipped, so that a failed hidden row also brings up
        // its group's message.
        groupFailed = groupFailed || !result.passed;
        if (grading && row.hidden) {
            ++hiddenRows;
            hiddenPassed += result.passed ? 1 : 0;
            // A hidden row gets no line of its own, but it was already counted in `passed`, so the
            // summary includes it.
            continue;
        }
        QString text = QStringLiteral("Zeile %1: %2 | ")
                           .arg(row.line)
                           .arg(FromAnsi(runner.DescribeInputs(result.row)));
        QVariantList marks;
        // A row that failed without any seen values did not run; a passed row counts as run even
        // if it has none.
        const bool ran = result.passed || !result.seen.empty();
        if (result.passed) {
            text += FromAnsi(runner.DescribeOutputs(result.row, result.seen)) +
                    QStringLiteral("  bestanden");
        } else if (!ran) {
            text += QStringLiteral("erwartet %1, nicht geprüft")
                        .arg(FromAnsi(runner.DescribeOutputs(result.row, {})));
        } else {
            // "S=1 C=0" for the expected and the seen values, each differing column marked.
            QString expected;
            QString seen;
            QVariantList seenMarks;
            text += QStringLiteral("erwartet ");
            // Where the expected values begin, to turn positions inside `expected` into positions
            // in the line. Expecting "S=1 C=0" and seeing "S=1 C=1" marks C at offset 4 with
            // length 3, here and in the seen part.
            const int expectedAt = static_cast<int>(text.size());
            for (std::size_t i = 0; i < table.m_outputs.size() && i < result.seen.size(); ++i) {
                const QString name = FromAnsi(CTestTable::QuoteName(table.m_outputs[i]) + "=");
                const QString space = i > 0 ? QStringLiteral(" ") : QString();
                expected += space;
                seen += space;
                const QString wanted = name + FromAnsi(row.outputs[i]);
                const QString shown = name + FromAnsi(result.seen[i]);
                if (gradereport::Differs(row.outputs[i], result.seen[i])) {
                    marks << QPoint(expectedAt + static_cast<int>(expected.size()),
                                    static_cast<int>(wanted.size()));
                    // Kept relative to `seen` for now, as its place in the line is known only once
                    // `expected` is complete.
                    seenMarks << QPoint(static_cast<int>(seen.size()),
                                        static_cast<int>(shown.size()));
                }
                expected += wanted;
                seen += shown;
            }
            text += expected + QStringLiteral(", gesehen ");
            const int seenAt = static_cast<int>(text.size());
            // Appended after all the expected marks, which keeps the list in the ascending order
            // that painting relies on.
            for (const QVariant& mark : seenMarks)
                marks << QPoint(seenAt + mark.toPoint().x(), mark.toPoint().y());
            text += seen;
            // Added behind the values, so the offsets already noted stay right.
            if (!result.failure.empty())
                text += QStringLiteral(" - ") + FromAnsiOrUtf8(result.failure);
        }
        auto* item = new QListWidgetItem(text, m_pRows);
        item->setForeground(result.passed ? PASSED_COLOR : FAILED_COLOR);
        // A row that never ran has nothing to show in the circuit.
        if (ran)
            item->setData(Qt::UserRole, static_cast<qulonglong>(result.row));
        if (!marks.isEmpty())
            item->setData(MARKS_ROLE, marks);
    }
    closeGroup();
    QString summary = QStringLiteral("%1 von %2 Zeilen bestanden")
                          .arg(passed)
                          .arg(static_cast<int>(results.size()));
    if (grading)
        summary += QStringLiteral(", %1 von %2 Punkten")
                       .arg(Points(grade->score), Points(grade->maxScore));
    m_pSummary->setText(summary);
    m_pNotices->setText(notices.join(QLatin1Char('\n')));
    m_pNotices->setVisible(!notices.isEmpty());
    FitWidth();
}

// Only ever widens the window, so a width the user has enlarged survives a run with shorter lines.
// On a screen 1920 wide the limit is 1880: a wanted width of 700 is taken as it is, 300 becomes
// 520 and 2500 becomes 1880.
void CTestResultWnd::FitWidth() {
    // Every line whole, measured bold as its marked pieces are drawn, beside a scroll bar.
    const QFontMetrics metrics(Bold(m_pRows->font()));
    int widest = 0;
    for (int i = 0; i < m_pRows->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(m_pRows->item(i)->text()));
    const QMargins margins = layout()->contentsMargins();
    const int wanted = widest + 2 * m_pRows->frameWidth() +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) +
                       margins.left() + margins.right() + 16;
    int most = wanted;
    if (const QScreen* where = screen())
        most = where->availableGeometry().width() - 40;
    // std::clamp needs its upper bound to be no less than the lower one. A screen narrower than
    // MIN_WIDTH + 40 would break that without the inner maximum.
    const int width = std::clamp(wanted, MIN_WIDTH, std::max(MIN_WIDTH, most));
    if (width > this->width())
        resize(width, height());
}
