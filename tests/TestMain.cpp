// Test main. Logic tests get a QCoreApplication; KRO_TESTY_GRAFIKI gives a
// QGuiApplication (fonts need one), KRO_TESTY_OKIEN a QApplication for
// windows, built headless on the offscreen platform.
#include <gtest/gtest.h>

#if defined(KRO_TESTY_OKIEN)
#include <QApplication>
using TAplikacjaTestow = QApplication;
#elif defined(KRO_TESTY_GRAFIKI)
#include <QGuiApplication>
using TAplikacjaTestow = QGuiApplication;
#else
#include <QCoreApplication>
using TAplikacjaTestow = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplikacjaTestow app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
