// Retrieval speed of the unit link against curl, both fetching from the simulated unit on loopback in active
// mode: (a) one 10 MB voice file, (b) 500 messages (256-byte ".vminf" and 60 KB ".vmdat") of one box.
#include "link/CFtpMng.h"
#include "platform/CProgressDlg.h"
#include "platform/CProgressView.h"
#include "platform/CUserInterface.h"
#include "support/CZunoSimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// A user interface that does what the real one costs per call: dispatching the event queue.
class CBenchView : public CProgressView {
public:
    void setText(const QString&) override {}
    void setCounterText(const QString&) override {}
    void setRange(int, int) override {}
    void setPosition(int) override {}
    void repaint() override {}
    void close() override {}
};

class CBenchUi : public CUserInterface {
public:
    MsgResult messageBox(const QString&, const QString&, MsgIcon, MsgButtons) override { return MsgResult::Ok; }
    std::unique_ptr<CProgressView> createProgressView(const ProgressLook&) override {
        return std::make_unique<CBenchView>();
    }
    void dispatchPendingEvents(int) override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    void sleepMs(int) override {}
    void setMainWindowEnabled(bool) override {}
    void activateMainWindow() override {}
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    bool openWithDefaultApplication(const QString&) override { return false; }
};

QString stem(int i) {
    return QStringLiteral("20261208%1_0101_%2").arg(i, 6, 10, QChar('0')).arg(i, 6, 10, QChar('0'));
}

QByteArray filler(int size, int seed) {
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        b[i] = static_cast<char>((i * 31 + seed) & 0xff);
    }
    return b;
}

struct Case {
    QString box;       // unit directory
    QStringList names; // files in it
    qint64 totalBytes = 0;
};

bool cleanDir(const QString& path) {
    QDir(path).removeRecursively();
    return QDir().mkpath(path);
}

qint64 folderBytes(const QString& path) {
    qint64 total = 0;
    for (const auto& fi : QDir(path).entryInfoList(QDir::Files)) {
        total += fi.size();
    }
    return total;
}

// Ours: log in, go to the box, Retrieve each file into the folder, QUIT.
double runOurs(CBenchUi& ui, int port, const Case& c, const QString& target) {
    cleanDir(target);
    QElapsedTimer clock;
    clock.start();
    CFtpMng ftp(&ui);
    ftp.setUnitPort(port);
    if (ftp.ConnectLogin("127.0.0.1", "mirta", "zuno") != CFtpMng::Login::LoggedIn) {
        std::fprintf(stderr, "login failed\n");
        return -1;
    }
    FTPCONN_INFO* conn = ftp.Connection();
    conn->localDirectory = target;
    if (conn->Command(QStringLiteral("CWD %1\r\n").arg(c.box)) != 0) {
        return -1;
    }
    CProgressDlg progress(ui, ProgressLook{QStringLiteral("ダウンロード中"), {}, {}, 0, 1 << 30, true, {}});
    for (const auto& name : c.names) {
        if (conn->Retrieve(name, name.endsWith(".vmdat"), false, &progress).result != UnitResult::Done) {
            std::fprintf(stderr, "retrieve %s failed\n", qPrintable(name));
            return -1;
        }
    }
    ftp.Quit();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (folderBytes(target) != c.totalBytes) {
        std::fprintf(stderr, "ours: wrong byte count\n");
        return -1;
    }
    return seconds;
}

// Baseline: one curl invocation with all URLs, active mode.
double runCurl(quint16 port, const Case& c, const QString& target, const QString& configPath) {
    cleanDir(target);
    QFile cfg(configPath);
    if (!cfg.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return -1;
    }
    for (const auto& name : c.names) {
        cfg.write(QStringLiteral("url = \"ftp://mirta:zuno@127.0.0.1:%1%2/%3\"\n").arg(port).arg(c.box, name).toUtf8());
    }
    cfg.close();
    QElapsedTimer clock;
    clock.start();
    QProcess curl;
    curl.start("curl", {"-s", "-S", "-P", "127.0.0.1", "--disable-eprt", "--remote-name-all", "--output-dir", target,
                        "-K", configPath});
    curl.waitForFinished(600000);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (curl.exitCode() != 0 || folderBytes(target) != c.totalBytes) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = 3;
    CZunoSimProcess sim;
    Case big{"/rusuroku/0001", {stem(1) + ".vmdat"}, 10 * 1024 * 1024};
    sim.writeFile("rusuroku/0001/" + big.names[0], filler(static_cast<int>(big.totalBytes), 7));
    Case many{"/naisen/0101", {}, 0};
    const QByteArray inf = filler(256, 1);
    const QByteArray dat = filler(60 * 1024, 2);
    for (int i = 0; i < 500; ++i) {
        many.names << stem(i) + ".vminf" << stem(i) + ".vmdat";
        sim.writeFile("naisen/0101/" + stem(i) + ".vminf", inf);
        sim.writeFile("naisen/0101/" + stem(i) + ".vmdat", dat);
        many.totalBytes += inf.size() + dat.size();
    }
    if (!sim.start()) {
        std::fprintf(stderr, "zuno-sim did not start\n");
        return 1;
    }
    QTemporaryDir work;
    CBenchUi ui;

    struct Result {
        double ours = 1e9;
        double base = 1e9;
    };
    Result results[2];
    const Case* cases[2] = {&big, &many};
    const char* labels[2] = {"(a) one 10 MB file", "(b) 500 message pairs"};
    for (int k = 0; k < 2; ++k) {
        for (int r = 0; r < rounds; ++r) {
            const double o = runOurs(ui, sim.port(), *cases[k], work.filePath("ours"));
            const double b = runCurl(sim.port(), *cases[k], work.filePath("curl"), work.filePath("curl.cfg"));
            if (o < 0 || b < 0) {
                return 1;
            }
            results[k].ours = std::min(results[k].ours, o);
            results[k].base = std::min(results[k].base, b);
        }
        std::printf("%s: ours=%.3f s curl=%.3f s ratio=%.2f (target %s)\n", labels[k], results[k].ours, results[k].base,
                    results[k].ours / results[k].base, k == 0 ? "<= 2" : "<= 1.5");
    }
    const double ours = results[0].ours + results[1].ours;
    const double base = results[0].base + results[1].base;
    std::printf("link-retrieve ratio=%.2f ours=%.3f baseline=%.3f\n", ours / base, ours, base);
    return 0;
}
