// ui/canvas_view.cpp
#include "ui/canvas_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace tinta::ui {

CanvasView::CanvasView(const Canvas& canvas, QWidget* parent) : QWidget(parent), m_canvas(canvas) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasView::paintEvent(QPaintEvent* event) {
    // Only the part that needs it: a tick of the turning view repaints its
    // rectangle, not the whole page.
    QPainter painter(this);
    painter.drawImage(event->rect(), m_canvas.image(), event->rect());
}

}  // namespace tinta::ui
