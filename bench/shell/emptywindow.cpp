// The baseline of the launch benchmark: an empty Qt window, launched the
// same way as the application, that ends as soon as it is on screen.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.resize(400, 200);
    w.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
