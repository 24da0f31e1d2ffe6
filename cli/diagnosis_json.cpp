// The counts always, the exception code and the other address only where the kind has one.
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
    object["words"] = words;
    return object;
}
