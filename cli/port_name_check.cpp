// Device names are left to the port's open, which knows the system's reasons; only a
// network name can be judged from its text alone.
#include "port_name_check.h"

#include "network_address.h"

CLI::Validator PortNameCheck()
{
    return CLI::Validator(
        [](const std::string& name) {
            NetworkAddress address;
            std::string problem;
            if (!HasNetworkScheme(name) || ParseNetworkAddress(name, address, problem))
                return std::string();
            return problem;
        },
        "", "PORT");
}
