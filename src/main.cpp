#include "CLI/CLIMain.h"
#include "UI/VellumixApp.h"

int main(int argc, char** argv)
{
    CLIMain::main(argc, argv, &VellumixApp::run);
    return 0;
}
