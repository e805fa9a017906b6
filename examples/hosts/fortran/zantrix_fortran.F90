! A Fortran host linked against the Zantrix library. It registers the
! table 0,1,2 -> 0,10,20 and evaluates it inside, beyond both ends, and
! under numbers that name no table, one abscissa at a time and then a whole
! array in one call; then registers a table of two columns, an array
! wide_y(3, 2), and evaluates both columns in one call.
!
! The interfaces come from the module zantrix, include/zantrix.F90 (in an
! installed tree, beside zantrix.h): compile it first, with -DZANTRIX_STDCALL
! on 32-bit x86.
!
!   gfortran include/zantrix.F90 zantrix_fortran.F90 -L lib -lzantrix -o zantrix_fortran
!   i686-w64-mingw32-gfortran -DZANTRIX_STDCALL include/zantrix.F90 zantrix_fortran.F90 zantrix.dll.a -o zantrix_fortran.exe
program zantrix_fortran
    use, intrinsic :: iso_c_binding, only: c_double, c_int32_t
    use zantrix, only: NewTable, yTable, yTableArray, NewTableColumns, yTableColumns
    implicit none

    real(c_double), parameter :: x(3) = [0.0_c_double, 1.0_c_double, 2.0_c_double]
    real(c_double), parameter :: y(3) = [0.0_c_double, 10.0_c_double, 20.0_c_double]
    real(c_double), parameter :: at(3) = [0.5_c_double, 3.0_c_double, -1.0_c_double]
    character(len=*), parameter :: name = 'ramp'
    real(c_double) :: values(size(at))
    integer(c_int32_t) :: ramp, written

    ! Two columns over the abscissae 1, 2, 4: 10, 20, 40 and 0, -1, 5.
    real(c_double), parameter :: wide_x(3) = [1.0_c_double, 2.0_c_double, 4.0_c_double]
    real(c_double), parameter :: wide_y(3, 2) = reshape([10.0_c_double, 20.0_c_double, &
        40.0_c_double, 0.0_c_double, -1.0_c_double, 5.0_c_double], [3, 2])
    real(c_double), parameter :: wide_at(3) = [0.0_c_double, 1.5_c_double, 5.0_c_double]
    real(c_double) :: both(size(wide_at), size(wide_y, 2))
    integer(c_int32_t) :: wide, j

    ramp = NewTable(x, y, size(x, kind=c_int32_t), name, len(name, kind=c_int32_t))
    print '(a, i0)', 'ramp is table ', ramp
    print '(a, f8.3)', 'yTable(0.5) = ', yTable(at(1), ramp)
    print '(a, f8.3)', 'yTable(3)   = ', yTable(at(2), ramp)
    print '(a, f8.3)', 'yTable(-1)  = ', yTable(at(3), ramp)
    print '(a, f8.3)', 'table 99    = ', yTable(0.5_c_double, 99_c_int32_t)
    print '(a, f8.3)', 'no table    = ', yTable(0.5_c_double)

    ! The whole array in one call: values(k) = yTable(at(k), ramp).
    written = yTableArray(at, ramp, size(at, kind=c_int32_t), values)
    print '(a, i0, a, 3f9.3)', 'yTableArray(0.5, 3, -1) returns ', written, ':', values
    ! A number that names no table: zeros over the previous results.
    written = yTableArray(at, 99_c_int32_t, size(at, kind=c_int32_t), values)
    print '(a, i0, a, 3f9.3)', 'yTableArray on table 99 returns ', written, ':', values

    ! The array wide_y(3, 2) passes as it is: column after column.
    wide = NewTableColumns(wide_x, wide_y, size(wide_x, kind=c_int32_t), &
        size(wide_y, 2, kind=c_int32_t), 'wide', 4_c_int32_t)
    print '(a, i0, a)', 'wide is table ', wide, ', 2 columns'
    ! Both columns in one call: both(k, j) is column j at wide_at(k).
    written = yTableColumns(wide_at, wide, size(wide_at, kind=c_int32_t), &
        size(both, 2, kind=c_int32_t), both)
    print '(a, i0, a)', 'yTableColumns(0, 1.5, 5) returns ', written, ':'
    do j = 1, size(both, 2)
        print '(a, i0, a, 3f9.3)', '  column ', j, ':', both(:, j)
    end do
end program zantrix_fortran
