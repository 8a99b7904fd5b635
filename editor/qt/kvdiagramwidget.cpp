/*
 * Draws a Karnaugh map with its loops and reports clicks on its cells. SetContent stores the
 * inputs, the value of each minterm and the loops; painting, size hint and hit test each derive a
 * CKvLayout from the number of inputs, so no layout is kept that could go stale. Painting and
 * clicking share CellRect, which keeps the clickable area on the drawn cell.
 */
#include "editor/qt/kvdiagramwidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "analysis/kvlayout.h"

namespace {

// Pixels: the side of a cell, then the space left of and above the grid that holds the labels.
constexpr int kCell = 44;
constexpr int kLeft = 110;
constexpr int kTop = 70;

const QColor kLoopColors[] = {QColor(220, 0, 0),   QColor(0, 120, 220), QColor(0, 160, 0),
                              QColor(200, 120, 0), QColor(150, 0, 180), QColor(0, 150, 150)};

}  // namespace

CKvDiagramWidget::CKvDiagramWidget(QWidget* parent) : QWidget(parent) {
    setMinimumSize(200, 150);
}

void CKvDiagramWidget::SetContent(const std::vector<QString>& inputs,
                                  const std::vector<char>& values,
                                  const std::vector<CCube>& loops) {
    m_inputs = inputs;
    m_values = values;
    m_loops = loops;
    // The number of inputs changes the size hint, so the parent layout must ask again; update()
    // then schedules the repaint.
    updateGeometry();
    update();
}

QSize CKvDiagramWidget::sizeHint() const {
    const CKvLayout layout(static_cast<int>(m_inputs.size()));
    // Four columns would ask for 110 + 4 * 44 + 40 = 326 pixels across.
    return {kLeft + layout.Columns() * kCell + 40, kTop + layout.Rows() * kCell + 40};
}

QRect CKvDiagramWidget::CellRect(std::uint32_t minterm) const {
    const CKvLayout layout(static_cast<int>(m_inputs.size()));
    return {kLeft + layout.Column(minterm) * kCell, kTop + layout.Row(minterm) * kCell, kCell,
            kCell};
}

void CKvDiagramWidget::paintEvent(QPaintEvent*) {
    const int n = static_cast<int>(m_inputs.size());
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // There must be one value per minterm, 16 for four inputs. Testing n first keeps the shift
    // within range.
    if (n == 0 || n > CKvLayout::MAX_INPUTS || m_values.size() != (std::size_t{1} << n)) {
        painter.drawText(rect(), Qt::AlignCenter,
                         QStringLiteral("Das KV-Diagramm zeigt 1 bis 6 Eingänge."));
        return;
    }
    const CKvLayout layout(n);
    QStringList rowNames;
    QStringList columnNames;
    // The first RowInputs() inputs name the rows, the rest the columns.
    for (int i = 0; i < n; ++i) {
        (i < layout.RowInputs() ? rowNames : columnNames) << m_inputs[static_cast<std::size_t>(i)];
    }
    painter.setPen(Qt::black);
    painter.drawText(
        QRect(4, kTop - 30, kLeft - 8, 24), Qt::AlignRight | Qt::AlignVCenter,
        rowNames.join(QString()) + QStringLiteral(" \\ ") + columnNames.join(QString()));
    for (int c = 0; c < layout.Columns(); ++c) {
        painter.drawText(QRect(kLeft + c * kCell, kTop - 26, kCell, 22), Qt::AlignCenter,
                         QString::fromStdString(layout.ColumnLabel(c)));
    }
    for (int r = 0; r < layout.Rows(); ++r) {
        painter.drawText(QRect(kLeft - 60, kTop + r * kCell, 54, kCell),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromStdString(layout.RowLabel(r)));
    }
    // The index is the minterm number itself, printed small in the cell's corner; the layout
    // decides where the cell lies.
    for (std::uint32_t m = 0; m < m_values.size(); ++m) {
        const QRect cell = CellRect(m);
        painter.setPen(QColor(128, 128, 128));
        painter.drawRect(cell);
        painter.setPen(Qt::black);
        painter.drawText(cell, Qt::AlignCenter, QString(QChar::fromLatin1(m_values[m])));
        painter.setPen(QColor(160, 160, 160));
        painter.drawText(cell.adjusted(2, 0, 0, -1), Qt::AlignLeft | Qt::AlignBottom,
                         QString::number(m));
    }
    // Switched on only after the grid, for the loops' rounded outlines.
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t l = 0; l < m_loops.size(); ++l) {
        QPen pen(kLoopColors[l % std::size(kLoopColors)], 2.5);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Each loop a little further inside, so that overlapping loops stay apart.
        const int inset = 4 + static_cast<int>(l % 4) * 3;
        // One loop can come as several rectangles, which share its color and inset.
        for (const CKvRect& piece : layout.Loop(m_loops[l])) {
            QRect area(kLeft + piece.column * kCell, kTop + piece.row * kCell,
                       piece.columns * kCell, piece.rows * kCell);
            // An open side runs on past the diagram's edge, where the loop continues.
            area.adjust(piece.openLeft ? -12 : inset, piece.openTop ? -12 : inset,
                        piece.openRight ? 12 : -inset, piece.openBottom ? 12 : -inset);
            painter.save();
            // The clip ends 3 pixels outside the grid while an open side is drawn 12 pixels out,
            // so that side's closing line is cut off and the loop looks open there.
            painter.setClipRect(QRect(kLeft - 3, kTop - 3, layout.Columns() * kCell + 6,
                                      layout.Rows() * kCell + 6));
            painter.drawRoundedRect(area, 12, 12);
            painter.restore();
        }
    }
}

void CKvDiagramWidget::mousePressEvent(QMouseEvent* event) {
    const int n = static_cast<int>(m_inputs.size());
    // Without a click handler or a drawable number of inputs a press does nothing.
    if (n == 0 || n > CKvLayout::MAX_INPUTS || !m_click) {
        return;
    }
    for (std::uint32_t m = 0; m < m_values.size(); ++m) {
        // A press on the labels or margins matches no cell and is not reported.
        if (CellRect(m).contains(event->position().toPoint())) {
            m_click(m);
            return;
        }
    }
}
