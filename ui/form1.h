// ui/form1.h
#pragma once
#include <QWidget>
namespace tinta::ui {
class Form1 : public QWidget {
    Q_OBJECT
};
}  // namespace tinta::ui
