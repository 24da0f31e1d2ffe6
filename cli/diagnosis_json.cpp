// The counts always; the exception code, the other address and a wrong-length reply's byte
// count and quantity asked only where the kind has them; adapterEchoes only once seen.
#include "diagnosis_json.h"

nlohmann::ordered_json DiagnosisJson(const LineDiagnosis& diagnosis, const std::string& words)
{
    nlohmann::ordered_json object{
        {"kind", LineFaultName(diagnosis.fault)},
        {"strayBytes", diagnosis.strayBytes},
        {"replyBytes", diagnosis.replyBytes},
        {"parityErrors", diagnosis.parityErrors},
        {"framingErrors", diagnosis.framingErrors},
    };
    if (diagnosis.fault == LineFault::Exception)
        object["exceptionCode"] = diagnosis.exceptionCode;  // 0: its code had not arrived
    if (diagnosis.fault == LineFault::OtherSlave)
        object["otherSlave"] = diagnosis.otherSlave;
    if (diagnosis.fault == LineFault::WrongLength) {
        object["byteCount"] = diagnosis.replyByteCount;
        object["quantity"] = diagnosis.quantityAsked;
    }
    if (diagnosis.sentUnreported)
        object["sentUnreported"] = true;
    if (diagnosis.echoed)
        object["adapterEchoes"] = true;
    object["words"] = words;
    return object;
}
