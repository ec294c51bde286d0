#include "screens/StartPanelScript.h"

#include <string>

#include "state/GameMaster.h"

void StartPanelScript::SetMoneyTxt() {
    if (moneyTxt) moneyTxt->text = GameMaster::GetDollarSign() + std::to_string(GameMaster::coin);
}
