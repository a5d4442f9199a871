// ui/canvas_view.h
#pragma once
#include <QWidget>

#include "ui/canvas.h"

namespace tinta::ui {

// A widget that shows a canvas's image at its top-left corner.  canvas must
// outlive the widget; call update() when the canvas has changed.
class CanvasView : public QWidget {
public:
    CanvasView(const Canvas& canvas, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Canvas& m_canvas;
};

}  // namespace tinta::ui
