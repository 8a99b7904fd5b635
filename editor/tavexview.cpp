#include "editor/tavexview.h"

#include "editor/viewwindow.h"

int SnapToGrid(int v) {
    double scaled = v * 0.1;
    scaled += scaled >= 0 ? 0.5 : -0.5;
    return GRID_PITCH * static_cast<int>(scaled);
}

struct CTavexView::Hit {};

CTavexView::CTavexView(CViewWindow* window) : m_pWindow(window) {}

CTavexView::~CTavexView() = default;

void CTavexView::OnInitialUpdate() {
    m_ptOrigin = {};
}
void CTavexView::OnLButtonDown(unsigned, CPoint) {}
void CTavexView::OnMouseMove(unsigned, CPoint) {}
void CTavexView::OnLButtonUp(unsigned, CPoint) {}
void CTavexView::OnLButtonDblClk(unsigned, CPoint) {}
void CTavexView::OnRButtonDown(unsigned, CPoint) {}
bool CTavexView::OnSetCursor() {
    return false;
}
void CTavexView::OnTimer(int) {}
void CTavexView::OnDraw(CDC*, COffscreenSurface*) {}
bool CTavexView::OnCommand(unsigned) {
    return false;
}
bool CTavexView::OnUpdateCommand(unsigned, bool*, bool*) {
    return false;
}
void CTavexView::AddCommandTarget(std::unique_ptr<CCommandTarget> target) {
    m_targets.push_back(std::move(target));
}
CTavexDoc* CTavexView::GetDocument() const {
    return m_pWindow->GetDocument();
}
CPoint CTavexView::ToLogical(CPoint device) const {
    return {device.x + m_ptOrigin.x, device.y + m_ptOrigin.y};
}
CPoint CTavexView::ToDevice(CPoint logical) const {
    return {logical.x - m_ptOrigin.x, logical.y - m_ptOrigin.y};
}
