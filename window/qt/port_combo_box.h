// The port list: an editable list of the serial ports present, read again each time it
// drops down so that an adapter plugged in after start shows up, each with its adapter's
// maker, model and serial number as its tooltip where the system knows them.
#pragma once

#include <QComboBox>
#include <QStringList>

#include <string>

class PortComboBox : public QComboBox {
public:
    // sysRoot is where sysfs is mounted; tests hand in a directory tree of their own.
    explicit PortComboBox(QWidget* parent, std::string sysRoot = "/sys");

    // The names under /dev of the serial ports present now.
    static QStringList PortsPresent(const std::string& sysRoot = "/sys");

    // Adds the ports present, each with its adapter as the tooltip.
    void AddPortsPresent();

protected:
    // Fills the list anew before it drops down; the text typed or chosen stays as it is.
    void showPopup() override;

private:
    std::string sysRoot;
};
