#include "CLI/CLIMain.h"
#include "UI/VellumixApp.h"

int main(int argc, char** argv)
{
    return CLIMain::main(argc, argv, &VellumixApp::run);
}
