// A tray host for end-to-end tests: owns org.kde.StatusNotifierWatcher on the
// session bus and says a host is there, which makes Qt's tray icons register
// as StatusNotifierItems. For the first item that registers it prints the
// item's status, title and icon, and the labels of the menu the item
// exports; it then goes on standing for the tray until it is ended:
//
//   item STATUS TITLE
//   tooltip TEXT          (the tool tip's title)
//   icon WIDTHxHEIGHT     (the largest pixmap; "icon none" without one)
//   menu LABEL|LABEL|...  (separators as "-", in menu order)
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>
#include <QTimer>
#include <cstdio>

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

QVariant ItemProperty(const QString& service, const QString& path, const char* name) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  call << QString::fromLatin1(kItemInterface) << QString::fromLatin1(name);
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    return {};
  }
  return reply.arguments().at(0).value<QDBusVariant>().variant();
}

// IconPixmap is a(iiay): width, height and ARGB bytes of each size.
QString LargestIcon(const QDBusArgument& arg) {
  int best = 0;
  QString size = QStringLiteral("none");
  arg.beginArray();
  while (!arg.atEnd()) {
    int width = 0;
    int height = 0;
    QByteArray bytes;
    arg.beginStructure();
    arg >> width >> height >> bytes;
    arg.endStructure();
    if (width * height > best && bytes.size() == width * height * 4) {
      best = width * height;
      size = QStringLiteral("%1x%2").arg(width).arg(height);
    }
  }
  arg.endArray();
  return size;
}

// ToolTip is (sa(iiay)ss): icon name, pixmaps, title, description.
QString ToolTipTitle(const QVariant& toolTip) {
  const QDBusArgument arg = toolTip.value<QDBusArgument>();
  QString iconName;
  QString title;
  QString description;
  arg.beginStructure();
  arg >> iconName;
  static_cast<void>(LargestIcon(arg));
  arg >> title >> description;
  arg.endStructure();
  return title;
}

// A menu layout node is (ia{sv}av): id, properties, children as variants.
void CollectLabels(const QDBusArgument& node, QStringList& labels, int depth) {
  int id = 0;
  QVariantMap properties;
  node.beginStructure();
  node >> id >> properties;
  if (depth > 0 && properties.value(QStringLiteral("visible"), true).toBool()) {
    labels << (properties.value(QStringLiteral("type")).toString() == QLatin1String("separator")
                   ? QStringLiteral("-")
                   : properties.value(QStringLiteral("label")).toString().remove(QLatin1Char('&')));
  }
  node.beginArray();
  while (!node.atEnd()) {
    QDBusVariant child;
    node >> child;
    CollectLabels(child.variant().value<QDBusArgument>(), labels, depth + 1);
  }
  node.endArray();
  node.endStructure();
}

QString MenuLabels(const QString& service, const QString& menuPath) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      service, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
  call << 0 << -1 << QStringList();
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
    return QStringLiteral("(no menu: %1)").arg(reply.errorMessage());
  }
  QStringList labels;
  CollectLabels(reply.arguments().at(1).value<QDBusArgument>(), labels, 0);
  return labels.join(QLatin1Char('|'));
}

void Report(const QString& service, const QString& path) {
  const QString status = ItemProperty(service, path, "Status").toString();
  const QString title = ItemProperty(service, path, "Title").toString();
  std::printf("item %s %s\n", qPrintable(status), qPrintable(title));
  std::printf("tooltip %s\n", qPrintable(ToolTipTitle(ItemProperty(service, path, "ToolTip"))));
  const QVariant pixmaps = ItemProperty(service, path, "IconPixmap");
  std::printf("icon %s\n", qPrintable(LargestIcon(pixmaps.value<QDBusArgument>())));
  const QString menu = ItemProperty(service, path, "Menu").value<QDBusObjectPath>().path();
  std::printf("menu %s\n",
              qPrintable(menu.isEmpty() ? QStringLiteral("(none)") : MenuLabels(service, menu)));
  std::fflush(stdout);
}

class Watcher : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)

 public:
  explicit Watcher(QObject* parent) : QDBusAbstractAdaptor(parent) {}
  bool HostRegistered() const { return true; }
  int ProtocolVersion() const { return 0; }
  QStringList Items() const { return items_; }

 public slots:
  // The item names its service, or only an object path on the caller's own
  // connection.
  void RegisterStatusNotifierItem(const QString& serviceOrPath, const QDBusMessage& message) {
    const bool pathOnly = serviceOrPath.startsWith(QLatin1Char('/'));
    const QString service = pathOnly ? message.service() : serviceOrPath;
    const QString path = pathOnly ? serviceOrPath : QStringLiteral("/StatusNotifierItem");
    items_ << service + path;
    emit StatusNotifierItemRegistered(service + path);
    if (!reported_) {
      reported_ = true;
      // After the reply: the item may wait for it before it answers.
      QTimer::singleShot(200, [service, path] { Report(service, path); });
    }
  }
  void RegisterStatusNotifierHost(const QString&) {}

 signals:
  void StatusNotifierItemRegistered(const QString& item);
  void StatusNotifierHostRegistered();

 private:
  QStringList items_;
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  QObject root;
  new Watcher(&root);
  if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &root,
                          QDBusConnection::ExportAdaptors) ||
      !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
    std::fprintf(stderr, "tray-watcher: cannot own the watcher's name: %s\n",
                 qPrintable(bus.lastError().message()));
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}

#include "tray_watcher.moc"
