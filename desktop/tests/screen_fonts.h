#pragma once

#include <QApplication>
#include <QFont>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

namespace desktop {

// The default font as it comes, and half again as large.
struct ScreenFont {
    const char* name;
    double scale;
    friend void PrintTo(const ScreenFont& font, std::ostream* out) { *out << font.name; }
};

// A test of pictures on the screen run under desktop/tests/run_under_x.sh, with
// the default font of its parameter; the pictures go to SCREENSHOT_DIR.
class ScreenFontTest : public ::testing::TestWithParam<ScreenFont> {
protected:
    void SetUp() override {
        QFont font = saved_;
        font.setPointSizeF(saved_.pointSizeF() * GetParam().scale);
        QApplication::setFont(font);
    }

    void TearDown() override { QApplication::setFont(saved_); }

    // Named after what it shows, the font and the screen's resolution.
    static QString Picture(const char* what) {
        return QStringLiteral(SCREENSHOT_DIR "/%1-%2-%3dpi.png")
            .arg(QLatin1String(what), QLatin1String(GetParam().name), qEnvironmentVariable("RUN_UNDER_X_DPI"));
    }

private:
    QFont saved_ = QApplication::font();
};

inline std::string ScreenFontName(const ::testing::TestParamInfo<ScreenFont>& font) { return font.param.name; }

#define INSTANTIATE_SCREEN_FONTS(suite)                                                                              \
    INSTANTIATE_TEST_SUITE_P(                                                                                        \
        Fonts, suite,                                                                                                \
        ::testing::Values(::desktop::ScreenFont{"SystemFont", 1.0}, ::desktop::ScreenFont{"HalfAgainAsLarge", 1.5}), \
        ::desktop::ScreenFontName)

}  // namespace desktop
