// The port list that follows what is plugged in, without losing what was typed.
#include "port_combo_box.h"

#include "sysfs_ports.h"

#include <utility>

PortComboBox::PortComboBox(QWidget* parent, std::string sysRoot)
    : QComboBox(parent)
    , sysRoot(std::move(sysRoot))
{
    setEditable(true);
    // A typed name is used as typed; it must not become an entry that then looks like a
    // port the machine has.
    setInsertPolicy(QComboBox::NoInsert);
}

QStringList PortComboBox::PortsPresent(const std::string& sysRoot)
{
    QStringList names;
    for (const PresentPort& port : ListSerialPortsIn(sysRoot))
        names << QString::fromStdString(port.name);
    return names;
}

void PortComboBox::AddPortsPresent()
{
    for (const PresentPort& port : ListSerialPortsIn(sysRoot)) {
        addItem(QString::fromStdString(port.name));
        if (!port.description.empty())
            setItemData(count() - 1, QString::fromStdString(port.description), Qt::ToolTipRole);
    }
}

void PortComboBox::showPopup()
{
    // Replacing the items selects one and overwrites the edit text; put the text back, and
    // select its item only where it names one.
    const QString text = currentText();
    clear();
    AddPortsPresent();
    setCurrentIndex(findText(text));
    setEditText(text);
    QComboBox::showPopup();
}
