// The window's light as the report library takes it, and its page as a
// picture.
#include "ui/light_page.h"

#include <QByteArray>
#include <QFile>

#include "core/resample.h"
#include "core/spectral_quantity.h"
#include "report/page.h"

namespace tinta::ui {

report::LightSource lightPageSource(const QString& name, const std::filesystem::path& file,
                                    const core::Spectrum& values,
                                    const files::MeasuredSpectrum* measurement) {
    report::LightSource source;
    source.name = name.toStdString();
    // Shown as the window shows file names: bytes that are not UTF-8 as
    // replacement characters.
    source.file = QFile::decodeName(QByteArray::fromStdString(file.string())).toStdString();
    source.bands = values;
    if (measurement == nullptr) return source;
    // The page is the one tinta-rate draws of the light: its band means as
    // measured (the .spd holds them scaled to 100), beside its samples.
    source.bands = files::resampleMeasured(*measurement).bands;
    source.oneNm = core::resampleTo1nm(measurement->wavelengthNm, measurement->values);
    source.sampleNm = measurement->wavelengthNm;
    source.sampleValues = measurement->values;
    source.stepNm = files::smallestStepNm(measurement->wavelengthNm);
    if (!measurement->wavelengthNm.empty()) {
        source.firstNm = measurement->wavelengthNm.front();
        source.lastNm = measurement->wavelengthNm.back();
    }
    source.quantity = measurement->quantity;
    source.meter = report::meterModel(measurement->reported);
    return source;
}

QImage lightPagePicture(const report::PageData& page, QSize size) {
    const report::PageImage image =
        report::renderPageImage(page, report::Paper::A4, size.width(), size.height());
    // Cairo's ARGB32 is Qt's premultiplied ARGB32: 32-bit pixels in native
    // byte order, 4 bytes to a pixel and no padding (stride width * 4).
    const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width,
                      image.height, image.width * 4, QImage::Format_ARGB32_Premultiplied);
    return view.convertToFormat(QImage::Format_RGB32);
}

}  // namespace tinta::ui
