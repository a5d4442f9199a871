// ui/light_page.h
#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <filesystem>

#include "core/records.h"
#include "files/measured/measured.h"
#include "report/page_data.h"

namespace tinta::ui {

// What the report library needs of the window's light: its name, its file,
// the 39 values the window analysed and, for an imported light, the
// measurement of its companion (rated at 1 nm, drawn at its own step).
[[nodiscard]] report::LightSource lightPageSource(const QString& name,
                                                  const std::filesystem::path& file,
                                                  const core::Spectrum& values,
                                                  const files::MeasuredSpectrum* measurement);

// The page drawn at size, the sheet scaled to fit and centred on white, as
// a picture for the canvas.
[[nodiscard]] QImage lightPagePicture(const report::PageData& page, QSize size);

}  // namespace tinta::ui
