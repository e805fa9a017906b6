' Stand-ins for the module's platform part (the Declare'd exports and the
' loading of zantrix.dll), which only Office on Windows can run. They record
' what the module passes and answer as the library would, so that the
' module's own logic runs unchanged around them.
Public stubLoadable As Boolean
Public stubLoads As Long
Public stubFull As Boolean
Public stubTables As Long
Public stubLastN As Long
Public stubLastName As String
Public stubLastNameLen As Long
Public stubLastX As Double
Public stubLastY As Double

Private Function NewTable(x As Double, y As Double, n As Long, ByVal label As String, _
                          ByVal labelBytes As Long) As Long
    stubLastN = n
    stubLastName = label
    stubLastNameLen = labelBytes
    stubLastX = x
    stubLastY = y
    If stubFull Then
        NewTable = 0
        Exit Function
    End If
    stubTables = stubTables + 1
    NewTable = stubTables
End Function

' Table k at x: 1000 * k + x, so that both arguments show in the result.
Private Function yTable(x As Double, number As Long) As Double
    yTable = 1000 * number + x
End Function

Private Function LoadZantrix() As Boolean
    stubLoads = stubLoads + 1
    LoadZantrix = stubLoadable
End Function

' LibreOffice's StrConv does not make VBA's ANSI byte string; the tests use
' ASCII names, one byte a character.
Private Function AnsiLength(ByVal s As String) As Long
    AnsiLength = Len(s)
End Function
