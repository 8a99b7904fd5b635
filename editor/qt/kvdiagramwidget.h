#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "analysis/cube.h"

// A KV diagram of one output: the Gray-coded axes with their inputs' values, a cell per
// minterm with its 0, 1 or x, and the chosen prime implicants as coloured loops. A click on a
// cell hands its minterm to the owner, which changes the value.
class CKvDiagramWidget : public QWidget {
    Q_OBJECT
public:
    explicit CKvDiagramWidget(QWidget* parent = nullptr);

    void SetContent(const std::vector<QString>& inputs, const std::vector<char>& values,
                    const std::vector<CCube>& loops);
    void SetClickHandler(std::function<void(std::uint32_t)> click) { m_click = std::move(click); }
    // The cell's rectangle in the widget, for a minterm.
    QRect CellRect(std::uint32_t minterm) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;

private:
    std::vector<QString> m_inputs;
    std::vector<char> m_values;
    std::vector<CCube> m_loops;
    std::function<void(std::uint32_t)> m_click;
};
