// Saves the X screen to a PNG file once a window shows on it.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>

namespace {

// An empty X screen is one colour; a drawn window brings more.
bool ShowsSomething(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != first) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: alrm_screen_grab FILE.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QImage image;
    for (int attempt = 0; attempt < 100; ++attempt) {
        image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        if (!image.isNull() && ShowsSomething(image)) break;
        QThread::msleep(100);
    }
    if (image.isNull() || !ShowsSomething(image)) {
        std::fprintf(stderr, "alrm_screen_grab: nothing shows on the screen\n");
        return 1;
    }
    if (!image.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "alrm_screen_grab: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
